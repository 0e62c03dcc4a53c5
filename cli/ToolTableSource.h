#pragma once

#include <cstddef>
#include <string>

#include "cli/StrictTables.h"
#include "files/TextFile.h"

namespace zr7 {

// The largest table file the tool reads: far above any real table (the
// sample folder's files hold a few kilobytes, a table of a million rows some
// 50 MiB), and low enough that memory stays bounded.
inline constexpr size_t kTableFileLimit = size_t{64} << 20;

// Which table a file is, by the name the loaders ask for: the settings file,
// the wiring file, or else the generator file.
TableKind KindOfTableFile(const std::string& fileName);

// Where the tool's commands read their tables from: a file larger than
// kTableFileLimit is refused, a named pipe is read once its writer has
// written it, and with strict each table is checked before it is used
// (StrictTableError).
TextFileSource ToolTableSource(bool strict);

}  // namespace zr7
