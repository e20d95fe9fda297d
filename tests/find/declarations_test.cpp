// The names a text declares: every form, and what hides a declaration.
#include "find/declarations.h"
#include "find/statement_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

namespace {

using find::DeclarationsOf;

// Every line tokenized, none passed over: what the quick scan must equal.
std::vector<find::Declaration> DeclarationsOfEveryLine(std::string_view text)
{
    std::vector<find::Declaration> out;
    // The reader writes what it finds straight into out, so out comes before it and is only
    // complete once Finish has run.
    find::StatementReader reader(text, out);
    std::size_t at = 0;
    while (at < text.size()) {
        const auto* line = reinterpret_cast<const unsigned char*>(text.data() + at);
        // The length has to take in the line end as well, since at moves on by it alone: the next
        // line starts right behind, and at meets text.size() exactly at the end. The rest of the
        // text is passed as the limit, so a last line without a line end stops there.
        const auto length =
            static_cast<std::size_t>(Highlighter::LineLengthAt(line, static_cast<long>(text.size() - at)));
        reader.BeginLine();
        reader.ReadTokens(length);
        at += length;
    }
    // Runs once after the last line, and also for an empty text, where the loop above never turns.
    reader.Finish();
    return out;
}

// Names and lines only, which keeps the expected lists short enough to write by hand. The offsets
// are left to the test that uses this, which holds them against the text.
std::vector<std::pair<std::string, int>> Found(const std::vector<find::Declaration>& declarations)
{
    std::vector<std::pair<std::string, int>> found;
    for (const find::Declaration& d : declarations)
        found.emplace_back(std::string(d.name), d.line);
    return found;
}

// Everything a declaration says, where it is included.
std::vector<std::tuple<std::string, int, std::size_t>> Placed(const std::vector<find::Declaration>& declarations)
{
    std::vector<std::tuple<std::string, int, std::size_t>> placed;
    for (const find::Declaration& d : declarations)
        placed.emplace_back(std::string(d.name), d.line, d.offset);
    return placed;
}

struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<std::string, int>> declared; // name, line
};

TEST(Declarations, EveryFormAndWhatHidesOne)
{
    const std::vector<Case> cases = {
        {"procedure", "Procedure HttpGet(url.s)\r\nEndProcedure\r\n", {{"HttpGet", 0}}},
        {"procedure with type", "Procedure.s HttpGet(url.s)", {{"HttpGet", 0}}},
        {"calling forms",
         "ProcedureC A()\r\nProcedureDLL B()\r\nProcedureCDLL.i C()\r\nProcedureC.q D ()",
         {{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}}},
        {"any case", "PROCEDURE.S upper()\r\nprocedurec lower()", {{"upper", 0}, {"lower", 1}}},
        {"indented", "\t  Procedure Inner()", {{"Inner", 0}}},
        {"macro", "Macro Square(x)\r\n  x*x\r\nEndMacro", {{"Square", 0}}},
        {"macro without parameters", "Macro Nothing\r\nEndMacro", {{"Nothing", 0}}},
        {"structure and interface",
         "Structure Point Extends Base\r\nEndStructure\r\nInterface IShape\r\nEndInterface",
         {{"Point", 0}, {"IShape", 2}}},
        {"prototypes", "Prototype.i ProtoA(a)\r\nPrototypeC ProtoB()", {{"ProtoA", 0}, {"ProtoB", 1}}},
        {"modules", "DeclareModule Net\r\nEndDeclareModule\r\nModule Net\r\nEndModule", {{"Net", 0}, {"Net", 2}}},
        {"constants", "#Size = 10\r\n#Name$ = \"x\"\r\n#Mask=$FF", {{"Size", 0}, {"Name$", 1}, {"Mask", 2}}},
        {"constant without value is a use", "#Size\r\nx = #Other", {}},
        {"enumeration members",
         "Enumeration\r\n  #First\r\n  #Second = 5 ; five\r\n  #Third : #Fourth\r\nEndEnumeration\r\n#After",
         {{"First", 1}, {"Second", 2}, {"Third", 3}, {"Fourth", 3}}},
        {"binary enumeration", "EnumerationBinary 1\r\n  #FlagA\r\nEndEnumeration", {{"FlagA", 1}}},
        {"named enumerations",
         "Enumeration FormWindow\r\n  #Main\r\nEndEnumeration\r\nEnumerationBinary Flags 4 Step 2\r\n"
         "Enumeration #Start\r\nEnumeration 1",
         {{"FormWindow", 0}, {"Main", 1}, {"Flags", 3}}},
        {"module qualifiers are uses",
         "If Config::#LogLevel = 2\r\nx = Net::Name : Net::#Port = 1\r\nNet::Connect() : #Real = 1\r\n"
         "Config::#Mode = 3\r\nNet::Procedure Fake()",
         {{"Real", 2}}},
        {"escapes in a tilde string",
         R"(x$ = ~"say \" : Procedure Hidden(\" now" : Procedure After())"
         "\r\n"
         R"(y$ = ~"\\" : Macro AfterBackslash)"
         "\r\n"
         R"(z$ = "plain \" : Procedure Plain())",
         {{"After", 0}, {"AfterBackslash", 1}, {"Plain", 2}}},
        {"character constants",
         R"(If c = '"' : Procedure AfterQuote() : EndIf)"
         "\r\n"
         R"(c = ';' : #AfterSemicolon = 1)"
         "\r\n"
         R"(c = ''' : Macro AfterApostrophe)"
         "\r\n"
         R"(c = ':' Procedure NoStatement())",
         {{"AfterQuote", 0}, {"AfterSemicolon", 1}, {"AfterApostrophe", 2}}},
        {"statements after a colon", "x = 1 : Procedure Late()", {{"Late", 0}}},
        {"comment", "; Procedure Commented()\r\nx = 1 ; Procedure Trailing()", {}},
        {"string", "Debug \"Procedure InString()\"\r\nx$ = \": Procedure AfterColon()\"", {}},
        {"a call is no declaration", "HttpGet(\"Procedure\")\r\nProcedureReturn x", {}},
        {"continued line",
         "x = Foo(1,\r\n  #Fake = 2)\r\ny = a Or\r\nProcedure NotAStart()\r\nProcedure Real()",
         {{"Real", 4}}},
        {"comment after continuation", "x = 1 + ; more\r\n#Fake = 2\r\n#Real = 3", {{"Real", 2}}},
        {"unicode names",
         "Procedure \xC3\x9C"
         "berlauf()\r\n#Gr\xC3\xB6\xC3\x9F"
         "e = 1",
         {{"\xC3\x9C"
           "berlauf",
           0},
          {"Gr\xC3\xB6\xC3\x9F"
           "e",
           1}}},
        {"line ends of every kind", "Macro A\rEndMacro\nMacro B\r\nMacro C", {{"A", 0}, {"B", 2}, {"C", 3}}},
        {"blanks between a CR and a LF", "Macro A\r \nMacro B\r\t\n\nMacro C", {{"A", 0}, {"B", 2}, {"C", 5}}},
        {"keyword is no name", "Procedure Procedure()\r\nStructure", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both scans are held against the hand-written list, not just against each other, so a
        // mistake they share shows too.
        for (const auto& declarations : {DeclarationsOf(c.text), DeclarationsOfEveryLine(c.text)}) {
            EXPECT_EQ(Found(declarations), c.declared);
            // Each name is found where it stands in the text.
            for (const find::Declaration& d : declarations)
                EXPECT_EQ(c.text.substr(d.offset, d.name.size()), d.name);
        }
    }
}

// Lines that are passed over untokenized must change nothing: texts made of
// the pieces that start, hide, continue and end declarations, in any order,
// give what a pass over every line gives.
TEST(Declarations, PassingOverQuietLinesChangesNothing)
{
    // The long s in "\xC5\xBFtructure" and the Kelvin sign "\xE2\x84\xAA" turn into plain s and k
    // under some Unicode case rules, so they tell a comparison of ASCII letters from a wider one.
    // "\xFF" is never valid UTF-8. Blanks and "\r\n" are listed twice to be picked twice as often,
    // which gives more separate words and lines.
    const std::vector<std::string> pieces = {
        "Procedure", "procedure.s", "ProcedureCDLL", "Macro", "STRUCTURE", "Interface", "PrototypeC", "DeclareModule",
        "module", "ProcedureReturn", "x_Procedure", "Macro_", "1Macro", "declaremodule", "Enumeration",
        "EnumerationBinary", "EndEnumeration", "EndProcedure", "#", "#Size", "#x$", "=", "+", "-", ",", "|", "&", "<",
        ">", "(", ")", "\\", "/", "*", ":", ".", ".5", "'", "\"", "\"a;b\"", ";", "; note +",
        "\t; Procedure Hidden\r\n", "And", "and_", "Xor1", "or", "XOR", "Andy", "x", "Foo", "_Bar", "Name()", "1",
        "$FF", " ", " ", "\t", "x = Foo(1, y)\r\n", "  y +\r\n", "\xC3\x9C", "\xC5\xBFtructure", "\xFF", "\r\n", "\r\n",
        "\n", "\r", "\r\n\r\n",
        // whole statements, to reach what follows a declared name
        "Procedure.i Name(a, b)", "Procedure Name(a,", "Macro M And", "Structure S : Macro N",
        "#Const = 1 :", "Debug \"x:y\" Or", "\"; no comment\" :", "x = \"open Or",
        // every case, and words that only look like declaring ones
        "pRoCeDuReDlL", "eNuMeRaTiOn", "ENDENUMERATION", "Interface_", "DeclareModuleX", "\xC4\xB0nterface",
        "\xE2\x84\xAA",
        // what PureBasic reads apart from the tokenizer: qualifiers, escapes, character constants
        "::", "Net::", "Net::#K = 1", R"(~")", R"(~"a\"b")", R"(\")", R"(\\)", R"('"')", "';'", "'''", "'", R"(x'"')",
        "'a", "~", R"(~"\")"};
    // A fixed seed gives the same texts on each run with the same standard library, so a failure
    // comes back.
    std::mt19937 random(16);
    // Both bounds are included, hence the size less one.
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 60);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        // The number of pieces is drawn once, before the first turn, and then counted down. The
        // pieces are joined without separators, so neighbours also merge into new words: "Macro"
        // and "_Bar" become "Macro_Bar".
        for (int n = length(random); n > 0; --n)
            text += pieces[pick(random)];
        SCOPED_TRACE(text);
        // Compares offsets too, as a quiet line that is skipped wrongly could leave the names
        // right and their places wrong. Only agreement is asked for here; the right answers stand
        // in the table of the first test.
        ASSERT_EQ(Placed(DeclarationsOf(text)), Placed(DeclarationsOfEveryLine(text)));
    }
}

// Lines are scanned many bytes at a time: a declaring word, a "#", a line
// end or a word long enough to span the bytes taken together counts wherever
// it stands in its line.
TEST(Declarations, WhatCountsDoesSoAtAnyPlaceInALine)
{
    // Among these are pieces whose effect lies in the next line: after "a +" or "a Or" the "#K =
    // 1" is part of a continued line, so the end of the line before must be seen although nothing
    // is declared there. "Interface_" is an ordinary word, and only the Macro behind its colon
    // declares.
    const std::vector<std::string> counting = {"Procedure P()",
                                               "pROTOTYPEc P()",
                                               "EnumerationBinary\r\n #A\r\nEndEnumeration",
                                               "Interface_ : Macro M",
                                               "#K = 1",
                                               "a +\r\n#K = 1",
                                               "a Or\r\n#K = 1",
                                               "\r\n#K = 1",
                                               "\rMacro M",
                                               "\nMacro M"};
    // Moves each piece on by one byte a turn. With the first prefix it starts at bytes 3 to 43 of
    // the text, with the others at 2 to 42: 41 places in a row, so it meets every position within
    // a step of up to 32 bytes and also lies across the border of two steps.
    for (int n = 0; n <= 40; ++n) {
        // A long word, a long indent and a long gap before the colon. Each ends its statement with
        // a colon, so that the piece behind it begins a new one.
        const std::vector<std::string> before = {std::string(n, 'x') + " : ",
                                                 std::string(n, ' ') + "x:", "x" + std::string(n, ' ') + ":"};
        for (const std::string& start : before) {
            for (const std::string& piece : counting) {
                const std::string text = start + piece;
                SCOPED_TRACE(text);
                ASSERT_EQ(Placed(DeclarationsOf(text)), Placed(DeclarationsOfEveryLine(text)));
            }
        }
    }
}

TEST(Declarations, BinaryBytesDoNoHarm)
{
    std::string bytes;
    // 131 is odd, so each run of 256 turns gives every byte value once, in mixed order (0, 131, 6,
    // ...), and 4096 bytes hold 16 such runs. Quotes, semicolons, NULs and bytes that are not
    // UTF-8 thus all occur.
    for (int i = 0; i < 4096; ++i)
        bytes.push_back(static_cast<char>((i * 131) & 0xFF));
    // The last noise byte is 0x7D, a "}", which is neither a comma nor an operator, so the line
    // end really closes the noise and the procedure starts a statement of its own.
    bytes += "\r\nProcedure AfterNoise()";
    const auto found = DeclarationsOf(bytes);
    // The noise may happen to declare names itself, so only the last one is looked at. The check
    // for empty must stop the test, since back() of an empty vector is undefined.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.back().name, "AfterNoise");
}

} // namespace
