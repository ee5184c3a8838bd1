// Tests of the token stream: look-ahead, marks, the visit guard and the end of input.
#include "front_fixture.h"

#include "analyzer/tok.h"

#include <string>
#include <vector>

using namespace front;

namespace {

TEST(TokenStream, VisitGuardSkipsALookedAtToken)
{
    Session s("a b\n");
    for (int i = 0; i < S_MAX_VISITS; i++)
        ASSERT_EQ(sToken(), TOK_IDENT);
    EXPECT_STREQ(sLiteral(), "a");
    EXPECT_EQ(sToken(), TOK_IDENT);  // the look after the last allowed moves on
    EXPECT_STREQ(sLiteral(), "b");
}

TEST(TokenStream, PopReturnsWithoutReadingAgain)
{
    Session s("a\nb c d e\n");
    ASSERT_EQ(sToken(), TOK_IDENT);
    sNext();
    unsigned long serial = sSerial(), line = sLine(), column = 0;
    sPosition(nullptr, nullptr, &column);
    sPush();
    sNext();
    sNext();
    sNext();
    EXPECT_STREQ(sLiteral(), "e");
    sPop();
    EXPECT_STREQ(sLiteral(), "b");
    EXPECT_EQ(sSerial(), serial);
    EXPECT_EQ(sLine(), line);
    unsigned long column2 = 99;
    sPosition(nullptr, nullptr, &column2);
    EXPECT_EQ(column2, column);
    // Tokens passed under the mark come back from the queue with their serials.
    sNext();
    EXPECT_EQ(sSerial(), serial + 1);
}

TEST(TokenStream, FileNameKeptAfterTheEndOfInputIsRead)
{
    Session s("a ;\n");
    const char *name = nullptr;
    unsigned long line = 0;
    sPosition(&name, &line, nullptr);
    EXPECT_EQ(name ? std::string(name) : "(none)", s.path);
    EXPECT_EQ(line, 1u);
    // Look-ahead that reads the end of input closes the file, whose name is still known:
    // a construct that runs to the end is said in its file.
    EXPECT_EQ(sToken3(), TOK_EOF);
    sPosition(&name, nullptr, nullptr);
    EXPECT_EQ(name ? std::string(name) : "(none)", s.path);
    sNext2();
    sPosition(&name, nullptr, nullptr);
    EXPECT_EQ(name ? std::string(name) : "(none)", s.path);
}

TEST(TokenStream, EndOfInputStops)
{
    Session s("a ;\n");
    EXPECT_EQ(sToken(), TOK_IDENT);
    EXPECT_STREQ(sLiteral(), "a");
    EXPECT_EQ(sToken2(), TOK_SEMI);
    EXPECT_EQ(sToken3(), TOK_EOF);
    sNext();
    EXPECT_EQ(sToken(), TOK_SEMI);
    EXPECT_EQ(sLiteral(), nullptr);
    EXPECT_EQ(sToken2(), TOK_EOF);
    EXPECT_EQ(sToken3(), TOK_EOF);
    EXPECT_EQ(sNext(), TOK_EOF);
    for (int i = 0; i < 300; i++) {
        EXPECT_EQ(sNext(), TOK_EOF);
        EXPECT_EQ(sToken(), TOK_EOF);
    }
    sNext2();
    EXPECT_EQ(sToken(), TOK_EOF);
}

TEST(TokenStream, LoopsEnd)
{
    {
        Session s("int a = b + c ; { } ( ) x\n");
        int n = 0;
        while (sToken() != TOK_EOF && n < 1000) {
            sNext();
            n++;
        }
        EXPECT_EQ(n, 12);
    }
    // A loop that only looks ends too: the guard moves it on, one token per S_MAX_VISITS + 1
    // looks.
    Session t("p q r\n");
    int looks = 0;
    while (sToken() != TOK_EOF && looks < 100 * S_MAX_VISITS)
        looks++;
    EXPECT_EQ(looks, 3 * (S_MAX_VISITS + 1) - 1);
}

TEST(TokenStream, ResetFreesEveryHeldNode)
{
    Session s("a b c d e f g h\n");
    sToken();
    sPush();
    sNext();
    sNext();
    sNext();
    sPush();
    sNext();
    sNext();
    sNext();
    EXPECT_STREQ(sLiteral(), "g");
    debugSet("scan:free");
    debugSet("scan:balance");
    testing::internal::CaptureStdout();
    sReset();
    std::string out = testing::internal::GetCapturedStdout();
    debugSet("scan:free=off");
    debugSet("scan:balance=off");
    EXPECT_EQ(out, "Scan: Unbalanced\nScan: free nodes = 7\n");
    debugSet("scan:free");
    testing::internal::CaptureStdout();
    sReset();
    out = testing::internal::GetCapturedStdout();
    debugSet("scan:free=off");
    EXPECT_EQ(out, "Scan: free nodes = 5\n");
}

// Nodes keep their text buffers when recycled: texts longer and shorter than the one a
// node held before, read with and without an open mark, come back whole.
TEST(TokenStream, RecycledNodesKeepTextsWhole)
{
    std::vector<std::string> words;
    std::string src;
    for (int i = 0; i < 40; i++) {
        size_t n = (i % 5 == 0) ? 100 + i : (i % 3 == 0 ? 63 + i % 3 : 1 + i % 7);
        words.push_back(std::string(n, static_cast<char>('a' + i % 26)) + std::to_string(i));
        src += words.back() + (i % 4 == 3 ? "\n" : " ");
    }
    Session s(src.c_str());
    for (size_t i = 0; i < words.size(); i++) {
        if (i == 10)
            sPush();
        if (i == 25)
            sPop();  // back to word 10: the held nodes still have their texts
        size_t at = i >= 25 ? i - 15 : i;
        ASSERT_EQ(sToken(), TOK_IDENT);
        EXPECT_EQ(std::string(sLiteral()), words[at]);
        sNext();
    }
}

TEST(TokenStream, PopIgnoreKeepsThePosition)
{
    Session s("a b c\n");
    sToken();
    sPush();
    sNext();
    sPopIgnore();
    EXPECT_STREQ(sLiteral(), "b");
    sPop();  // no mark open: nothing happens
    EXPECT_STREQ(sLiteral(), "b");
}

}  // namespace
