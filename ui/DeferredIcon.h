#pragma once

#include <QIcon>
#include <QList>
#include <QSize>
#include <functional>

namespace zr7 {

// An icon that is made only when something of it is first needed: its
// pixmaps, its painting or its sizes in another mode than the normal one.
// Until then it answers with the sizes it was promised. The window's
// built-in icon is a fallback that an installed theme's icon replaces; made
// at once, its image files would be decoded for nothing.
QIcon DeferredIcon(std::function<QIcon()> make, QList<QSize> sizes);

}  // namespace zr7
