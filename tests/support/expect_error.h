#pragma once

#include <functional>
#include <string_view>

namespace zoravi::test {

/// Fails the test unless `action` throws a ModelError with the exit code `code` and a message that
/// contains `text`.
void ExpectError(const std::function<void()>& action, int code, std::string_view text = "");

}  // namespace zoravi::test
