/*
 * Gathers changes into one delayed write: a change restarts the timer, and its timeout or the
 * destructor calls SaveNow.
 */
#include "ui/FeatureSettingsKeeper.h"

#include "ui/QtText.h"

namespace zr7 {

// The member order matters: delay_ is declared before values_, so it exists before the callback
// can start it and is destroyed after values_.
FeatureSettingsKeeper::FeatureSettingsKeeper(std::function<void(const QString&)> showNote, QObject* parent,
                                             std::string path)
    : QObject(parent), showNote_(std::move(showNote)), values_(std::move(path), [this] { delay_.start(); })
{
    delay_.setSingleShot(true);
    delay_.setInterval(kSaveDelayMs);
    connect(&delay_, &QTimer::timeout, this, [this] { SaveNow(); });
}

FeatureSettingsKeeper::~FeatureSettingsKeeper()
{
    // The window may be gone: nothing is shown any more.
    showNote_ = nullptr;
    SaveNow();
}

void FeatureSettingsKeeper::SaveNow()
{
    delay_.stop();
    const std::optional<std::string> problem = values_.Save();
    if (problem && !failing_ && showNote_)
        showNote_(QStringLiteral("Listening settings not saved: ") + ToQt(*problem));
    failing_ = problem.has_value();
}

}  // namespace zr7
