#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "framework/input/control_file.h"

namespace zoravi {

/// runs/basin.ctrl gives runs/basin.$$$.
std::string CompiledPath(std::string_view path);

/// Replaces the symbols that "$set $name = value" lines define, and removes those lines, the
/// comments after "#" and the joiner "//". Warnings go to `out`.
std::string CompileControlText(std::string_view source, std::ostream& out);

/// Compiles the control file at `path` and leaves the result beside it for the user to inspect.
ControlFile CompileControlFile(const std::string& path, std::ostream& out);

}  // namespace zoravi
