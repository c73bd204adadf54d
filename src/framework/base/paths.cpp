/*
 * Splits paths at the last separator and builds derived names. The extension functions rely on
 * DirectoryPart to tell a dot in the name from one in a directory.
 */
#include "framework/base/paths.h"

#include <fmt/core.h>

namespace zoravi {
namespace {

constexpr std::string_view kLayerMark = "_Layer_";

}  // namespace

std::string_view DirectoryPart(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return path.substr(0, separator == std::string_view::npos ? 0 : separator + 1);
}

std::string_view NamePart(std::string_view path) { return path.substr(DirectoryPart(path).size()); }

std::string_view WithoutExtensions(std::string_view path) {
  // The search starts at the name; without a dot there, npos keeps the whole path.
  return path.substr(0, path.find('.', DirectoryPart(path).size()));
}

std::string_view WithoutLastExtension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // In a.b/zones the last dot, at 1, lies before the name at 4, so the path stays whole. A missing
  // dot is npos, which is never smaller, and keeps it too.
  return dot < DirectoryPart(path).size() ? path : path.substr(0, dot);
}

std::string DerivedFileName(std::string_view source, std::string_view suffix) {
  return fmt::format("{}{}", WithoutLastExtension(source), suffix);
}

std::string LayerFileName(std::string_view path, int layer) {
  if (layer == 0) return std::string(path);
  const std::string_view stem = WithoutLastExtension(path);
  return fmt::format("{}{}{}{}", stem, kLayerMark, layer, path.substr(stem.size()));
}

std::string_view LayerOfFileName(std::string_view path) {
  const std::string_view name = NamePart(path);
  const std::size_t mark = name.find(kLayerMark);
  if (mark == std::string_view::npos) return "1";
  const std::string_view rest = name.substr(mark + kLayerMark.size());
  return rest.substr(0, rest.find('.'));
}

}  // namespace zoravi
