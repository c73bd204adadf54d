/*
 * Runs an action and turns a missing or different ModelError into non-fatal test failures, so the
 * calling test carries on; other exceptions pass through.
 */
#include "support/expect_error.h"

#include <gmock/gmock.h>

#include "framework/base/error.h"

namespace zoravi::test {

void ExpectError(const std::function<void()>& action, int code, std::string_view text) {
  try {
    action();
    ADD_FAILURE() << "no error, expected " << code << " with: " << text;
  } catch (const ModelError& error) {
    EXPECT_EQ(static_cast<int>(error.code()), code) << error.what();
    EXPECT_THAT(error.what(), testing::HasSubstr(std::string(text)));
  }
}

}  // namespace zoravi::test
