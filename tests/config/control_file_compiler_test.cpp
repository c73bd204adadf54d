/*
 * Checks how control text is compiled, first in memory by pairs of source and result, then on
 * disk, where the name of the copy matters too.
 */
#include "config/control_file_compiler.h"

#include <gmock/gmock.h>

#include <sstream>

#include "support/expect_error.h"
#include "support/scratch.h"

namespace zoravi::test {
namespace {

TEST(ControlFileCompiler, SymbolsCommentsAndJoiners) {
  // In the third case the first definition of $a holds and the later z is ignored: $b becomes xy,
  // and $b//$a gives xyx. A symbol may be used above its definition, as $in is. A $set behind a
  // blank still defines its symbol, but its line stays in the text.
  const std::string long_line = std::string(5000, 'x') + '\n';
  const std::pair<std::string, std::string> cases[] = {
      {"[a]\r\n\n 1 free text\nlast", "[a]\r\n\n 1 free text\nlast"},
      {"$in//zones.grd\n$set $in = /data/in/\n", "/data/in/zones.grd\n"},
      {"$set $a = x\n$set $b = $a//y # why\n$set $a = z\n$a $b//$a\n", "x xyx\n"},
      {"# $nothing\nprecip.grd   # comment\n", "precip.grd  \n"},
      {"100# mm\n$set $a = 25#mm\n$a\n", "100\n25\n"},
      {" $set $a = 1\n$a\n", " $set $a = 1\n1\n"},
      {"#" + long_line + long_line, long_line},
  };
  for (const auto& [source, compiled] : cases) {
    std::ostringstream messages;
    EXPECT_EQ(CompileControlText(source, messages), compiled);
    EXPECT_EQ(messages.str(), "");
  }
}

TEST(ControlFileCompiler, UndefinedSymbols) {
  const std::pair<const char*, const char*> cases[] = {
      {"a\n$dirgrid.asc\n", "undefied symbol at line 2:\n $dirgrid.asc\n\n"},
      {"$set $a = $b\n$set $b = 1\n", "at line 1:\n$b\n"},
      {"$set $a = $a//$set\n$a\n", "at line 2:"},
  };
  std::ostringstream messages;
  for (const auto& c : cases)
    ExpectError([&] { CompileControlText(c.first, messages); }, 17, c.second);
}

TEST(ControlFileCompiler, WarnsOfEqualValuesThatAreNoNumbers) {
  // The word "information" gives no warning; it begins with inf, which C number parsing accepts.
  for (const auto& [value, warns] :
       {std::pair{"x", true}, {"5e3", false}, {"information", false}}) {
    std::ostringstream messages;
    CompileControlText(fmt::format("$set $a = {0}\n$set $b = {0}\n", value), messages);
    EXPECT_EQ(Contains(messages.str(), "content of symbol $a is the same as symbol $b, \n"), warns);
  }
}

TEST(ControlFileCompiler, TheCopyLiesBesideTheFileAndNeverReplacesIt) {
  EXPECT_EQ(CompiledPath("D:\\runs\\basin.ctrl"), "D:\\runs\\basin.$$$");
  EXPECT_EQ(CompiledPath(".ctrl"), ".ctrl.$$$");

  ScratchDirectory directory;
  std::ostringstream messages;
  WriteText("runs.2/ctrl", "1 # one\n");
  CompileControlFile("runs.2/ctrl", messages);
  EXPECT_EQ(ReadText("runs.2/ctrl.$$$"), "1\n");
  // The copy of this file would have the file's own name, so compiling is refused and the source
  // must stay as it was.
  WriteText("own.$$$", "2 # two\n");
  ExpectError([&] { CompileControlFile("own.$$$", messages); }, 28, "own.$$$");
  EXPECT_EQ(ReadText("own.$$$"), "2 # two\n");
  ExpectError([&] { CompileControlFile("none", messages); }, 28, "error opening none\n");
}

}  // namespace
}  // namespace zoravi::test
