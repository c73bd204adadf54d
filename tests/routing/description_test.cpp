/*
 * Covers the reading of the routing description and of the settings beside it. Each test writes a
 * description, builds the routing from it and checks either the resulting elements and discharges
 * or the error number together with part of its message. Well-formed cases show how loosely
 * elements may be placed; the refusals show which slips must stop the build and how the message
 * leads to the place. Some failures appear only while stepping, and they have to name the element
 * too.
 */
#include <filesystem>

#include "routing/test_network.h"

namespace zoravi::test {
namespace {

using testing::HasSubstr;
using DescriptionTest = NetworkTest;

const std::string kHead = "TG 40 (area=3.6, divisor=1)\n";

TEST_F(DescriptionTest, CountsTheElementsWhereverTheyStand) {
  // Filler words, a missing blank after a keyword and commas do no harm, while a line without a
  // keyword ends the description. SUMTRIB puts two tributaries into one channel, hence 3
  // tributaries but 2 channels.
  Build("TG 30 (a=10.8 d=1) from SUMTRIB 10 & 20 " + ShortChannel() + "\nTG40(a=14.4,d=1)\n" +
        "and ZL 1 (m = constant 2 ) " + ShortChannel() + " and OL30" + ShortChannel() +
        "\nfree text\nOL 10 is not read");
  EXPECT_THAT(Messages(), HasSubstr("number inbetween areas (routings)    : 2\n"
                                    "number tributaries  total      (OL)  : 3\n"
                                    " - flowing into another at the end   : 1\n"
                                    " - flowing into another at the start : 2\n"
                                    "so the total of routingchannels is   : 2\n"
                                    "number of inflows              (ZL)  : 1\n"
                                    "number of abstractions         (AL)  : 0\n"
                                    "number reservoirs              (SP)  : 0\n"));
  Step();
  // The runoff of 1, 2, 3 and 4 m³/s from the four subbasins plus the constant inflow of 2.
  EXPECT_NEAR(Discharge(40), 12, 1e-4);

  // A first line without TG ends the reading at once, so the valid subbasin after the OL line is
  // not found. The result is an empty network and not an error.
  for (const std::string& none :
       {std::string("nothing"), "OL 10 " + ShortChannel() + "\n" + kHead}) {
    Build(none);
    EXPECT_TRUE(routing->network().empty());
  }
}

TEST_F(DescriptionTest, FileNamesAndSectionHeadsHoldNoKeywords) {
  WriteSeries("TG=OL&ZL.txt", {"5"});
  WriteSeries("AL_column_output_file.txt", {"1"});
  // The names contain TG, OL, ZL, AL, SP and even V0, and the head [SPECIAL] holds two keywords.
  // If any of them counted, there would be extra elements below, or the volume would be read from
  // the wrong place.
  Build(kHead + "ZL 1 (m = extern TG=OL&ZL.txt 1 5 ) " + ShortChannel() +
        "\nAL 1 (m = extern TOTAL.txt 0 0 0 mm) AL 2 (m = extern_with_rule SPILL.txt)"
        "\nAL 3 (m = from_file input_file = AL_column_output_file.txt column = 0 output_file = OL)"
        "SP 1 (file = SP1_V0.txt C0 = 0 V0 = 70 )\n[SPECIAL]\n"
        "[abstraction_rule_reservoir_1]\n1\n0 0\n[abstraction_rule_abstraction_2]\n1\n0 0");
  ASSERT_EQ(routing->network().size(), 1);
  const RoutingSubbasin& subbasin = routing->network()[0];
  EXPECT_TRUE(subbasin.tributaries.empty());
  EXPECT_EQ(subbasin.abstractions.size(), 3);
  ASSERT_EQ(subbasin.reservoirs.size(), 1);
  EXPECT_EQ(subbasin.reservoirs[0].volume(), 70);
  for (const char* file : {"TOTAL.txt", "SPILL.txt", "OL", "SP1_V0.txt"}) {
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }
}

TEST_F(DescriptionTest, RefusesMalformedDescriptions) {
  const std::string channel = ShortChannel();
  const std::string inflow = "ZL 1 (m = constant 1 ) " + channel;
  // Each case gives the text, the error number and a part of the message. Values have to stand in
  // the brackets of their own element: a TG without a divisor must not take one from the next
  // line, nor may OL 10, one value short, borrow from OL 20. Modes are case-sensitive and need a
  // blank before the closing bracket, as "Intern" and "intern)" show. Outside a file name the AL
  // in "TOTAL" does start an abstraction, which then lacks its number.
  ExpectRefusals({
      {"TG 50 (a=1 d=1)", 41, "there is no subbasin with code 50\n"},
      {"TG x", 41, "line 13, TG: found \"x\", expected the code of a subbasin"},
      {"TG 40 (a=1)\nOL 10 " + channel, 17, "TG 40: found no further \"=\", expected the divisor"},
      {"TG 40 (a=1 d=0)", 41, "a divisor above 0"},
      {kHead + "OL 5 " + channel, 41, "there cant be a tributary with code 5 for"},
      {kHead + "SUMTRIB 40 " + channel + " OL 10 " + channel, 41,
       "subbasin 40: code of tributary 2 (40) is equal to subbasin code!"},
      {kHead + "SUMTRIB 10&40 " + channel, 41, "is equal to subbasin code!"},
      {kHead + "SUMTRIB 10&55 " + channel, 41, "code 55"},
      {kHead + "SUMTRIB 10&&20 " + channel, 41, "SUMTRIB 10: found \"&20\""},
      {kHead + "OL 10 (=1 =1 =1 =1 =1 =1 =1 =1 =1) OL 20 " + channel, 17,
       "line 14, TG 40, OL 10: found no further \"=\", expected the catchment area"},
      {kHead + "OL 10 (=1 =1 =wide)", 17, "found \"wide)\", expected the width of the main"},
      {kHead + "OL 10 (=1 =1 =1 =1 =1 =1 =1 =1 =1e30 =1)", 17, "OL 10: found a travel time of"},
      {kHead + "ZL 2 (m = intern ) " + channel, 42,
       "there is/are only 1 inflow(s) for the entire basin,\n but the codes ranges from 1..2! in "
       "routing_model\n"},
      {kHead + "ZL 0 (m = intern ) " + channel, 42, "ZL 0: found the number 0"},
      {kHead + inflow + inflow, 42, "no other inflow has"},
      {kHead + "ZL 1 (m = intern) ", 42, "the modus \"intern)\" is not supported for inflow 1\n"},
      {kHead + "ZL 1 (m = constant ) " + channel, 42, "the constant discharge"},
      {kHead + "ZL 1 (m = extern in.txt 1 ) " + channel, 42, "the column of the inflow file"},
      {kHead + "AL 1 (m = Intern)", 44, "the modus \"Intern\" is not supported for abstraction 1"},
      {kHead + "AL 1 (m = intern 1 2 mm)", 44, "AL 1: found \"mm)\", expected the maximum"},
      {kHead + "AL 1 (m = extern_with_rule )", 44, "the name of the output file"},
      {kHead + "AL 1 (m = from_file column = 0 input_file = a output_file = b)", 44,
       "\"column =\""},
      {kHead + "a TOTAL mess", 44, "the number of the abstraction"},
      {kHead + "SP 3 (V0 = 1 C0 = 0) SP 4 (file = a", 35,
       "for reservoir 3: no \"file =\" found!\n"},
      {kHead + "SP 3 (file = V0 C0 = 0)", 35, "no \"V0 =\" found!"},
      {kHead + "SP 3 (file = a V0 = 1 C0= 0)", 35, "no \"C0 =\" found!"},
      {kHead + "SP 3 (file = a C0 = 0 V0 1)", 35, "expected the initial volume"},
      {kHead + "SP 3 (file = a V0 = 1e300 C0 = 0)", 35, "an initial volume of at most"},
      {"TG" + std::string(1197, ' '), 40, "string is too long (max. 1200 chars):\nTG "},
  });
  // The control file may break off before the description, after a complete line or within a line;
  // each has its own error number. The last two cases differ in the missing line end.
  ExpectError([&] { BuildToEndOfFile(""); }, 35, "(eof reached)");
  ExpectError([&] { BuildToEndOfFile(kHead); }, 38, "(eof reached)");
  ExpectError([&] { BuildToEndOfFile("TG 40 (a=1 d=1)"); }, 40);
}

TEST_F(DescriptionTest, TheFixedTextsOfFailuresAlsoNameTheSubbasinAndTheElement) {
  // This place follows the fixed text of a failure, so the fixed text itself stays unchanged.
  const std::string at = "in model.$$$, section [routing_model], line 14, TG 40, ";
  const std::string channel = ShortChannel();
  ExpectRefusals({
      {kHead + "OL 5 " + channel, 41, "(according to zones)\n" + at + "OL 5\n"},
      {kHead + "ZL 1 (m = Intern ) " + channel, 42, "for inflow 1\n" + at + "ZL 1\n"},
      {kHead + "SP 3 (V0 = 1 C0 = 0)", 35, "no \"file =\" found!\n" + at + "SP 3\n"},
      {kHead + "SP 3 (file = r.txt V0 = 1 C0 = 0)", 34,
       "section [abstraction_rule_reservoir_3] not found in control file\n" + at + "SP 3\n"},
      {kHead + "ZL 1 (m = extern none.txt 1 5 ) " + channel, 37,
       "error opening none.txt for inflow 1\n" + at + "ZL 1\n"},
      {kHead + "AL 2 (m = from_file input_file = none.txt column = 0 output_file = a.txt)", 37,
       "error opening none.txt for abstraction 2\n" + at + "AL 2\n"},
  });
  ExpectError([&] { Build("TG 50 (a=1 d=1)"); }, 41,
              "there is no subbasin with code 50\nin model.$$$, section [routing_model], line 13, "
              "TG\n");

  WriteText("in.txt", "head\n2001 1 1 1 7\n");
  Build(kHead + "ZL 1 (m = extern in.txt 1 5 ) " + channel);
  Step();
  // The file holds one row. The first step uses it up, and the second fails with the place of the
  // inflow although the description was read long before.
  ExpectError([&] { Step(); }, 35, "reached end of file!\n" + at + "ZL 1\n");

  // A row that cannot be read turns up when the rows are loaded in the middle of a run.
  WriteText("in.txt", "head\n2001 1 1 1 7\n2001 1 1 2 x\n");
  Build(kHead + "AL 2 (m = from_file input_file = in.txt column = 0 output_file = a.txt)");
  // The first step needs only the good first row, but the rows are loaded ahead, so the bad second
  // one already stops it.
  ExpectError([&] { Step(); }, 201,
              "expected year, month, day, hour and 1 number(s) in each row\n" + at + "AL 2\n");
}

TEST_F(DescriptionTest, RefusesMalformedSettings) {
  // The four numbers are the lowest and highest flow, the intervals and the sub-intervals. Refused
  // are a missing number, a lowest flow of 0, an empty range, counts below 1 and counts too large
  // to work with.
  for (const char* line : {"1 100 10", "0 100 10 1", "5 5 10 1", "1 100 0.5 1", "1 100 1e30 1",
                           "1 100 10 0", "1 100 10 2147483647"}) {
    SCOPED_TRACE(line);
    tables = line;
    ExpectError([&] { Build(kHead); }, 17);
  }
  tables = "1 100 10 1";
  gauges = "1\n55 1";
  ExpectError([&] { Build(kHead); }, 41, "found 55");
  // Text after a pair stands where the next subbasin code is expected. After the last pair it does
  // no harm, as the gauge tests show.
  gauges = "2\n10 1 text\n20 2";
  ExpectError([&] { Build(kHead); }, 17, "error reading a subbasin index for column indexing");
  gauges = "0";
  Build(kHead);
  // The null pointer stands in for the discharges that the routing needs as its input.
  ExpectError([&] { run.Build<Routing>(runoff.subbasins, nullptr, storage); }, 43,
              "No valid discharges");
}

}  // namespace
}  // namespace zoravi::test
