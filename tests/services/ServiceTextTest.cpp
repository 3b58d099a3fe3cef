// The service's pure pieces: form decoding, match keys, the update number, database URLs.

#include "HttpForm.h"
#include "ServiceDb.h"
#include "ServicePages.h"
#include "TextKeys.h"

#include <gtest/gtest.h>

namespace tunola::service {
namespace {

TEST(ServiceText, FormsDecodeInOrderAndKeepBrokenEscapes) {
    const TFormFields f = ParseForm("ltitle=%C7%E7%CC%EC&lsinger=a+b&&llrc=%zz%4&flag&=v");
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0], (std::pair<std::string, std::string>{"ltitle", "\xC7\xE7\xCC\xEC"}));
    EXPECT_EQ(f[1].second, "a b");
    EXPECT_EQ(f[2].second, "%zz%4");
    EXPECT_EQ(f[3], (std::pair<std::string, std::string>{"flag", ""}));
    EXPECT_EQ(f[4].first, "");
    EXPECT_EQ(FormText(f[0].second), "晴天");
    EXPECT_EQ(ParseForm(std::string(1000, '&') + "a=1", 64).size(), 1u);
    std::string many;
    for (int i = 0; i < 500; ++i)
        many += "k=v&";
    EXPECT_EQ(ParseForm(many, 64).size(), 64u);
    EXPECT_EQ(QueryOf("/a?b=1#frag"), "b=1");
    EXPECT_EQ(QueryOf("/a"), "");
}

TEST(ServiceText, MatchKeys) {
    struct Case {
        std::string_view in, exact, loose;
    } cases[] = {
        {"  Rain   Song ", "rain song", "rainsong"},
        {"七里香 (Live)", "七里香 (live)", "七里香"},
        {"七里香（Live版）", "七里香（live版）", "七里香"},
        {"Ｈｅｌｌｏ，世界！", "Ｈｅｌｌｏ，世界！", "hello世界"},
        {"(伴奏)", "(伴奏)", "(伴奏)"}, // nothing but a bracket keeps its exact key
        {"周 杰 伦", "周 杰 伦", "周杰伦"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExactKey(c.in), c.exact) << c.in;
        EXPECT_EQ(LooseKey(c.in), c.loose) << c.in;
    }
    EXPECT_EQ(CharCount("晴天"), 2u);
    EXPECT_EQ(CharCount("青花瓷"), 3u);
    EXPECT_EQ(CharCount("\xFF\xFE"), 2u);
    EXPECT_EQ(HtmlEscape("<a href=\"x\">'&'</a>"),
              "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
}

TEST(ServiceText, UpdateNumberIsBuiltLikeThePlayersOwn) {
    EXPECT_EQ(UpdateNumber("2.4"), "24");
    EXPECT_EQ(UpdateNumber("10.0"), "100");
    EXPECT_EQ(UpdateNumber("1.10"), std::nullopt); // would read as 110 and beat 2.0
    for (const char* bad : {"", "2", "2.", ".4", "a.b", "2.4.1", "-1.2", "2.x"})
        EXPECT_EQ(UpdateNumber(bad), std::nullopt) << bad;
    EXPECT_EQ(UpdateAnswer("", ""), "tunola v=0,");
    EXPECT_EQ(UpdateAnswer("2.4", "http://x/y").substr(9), "24,2.4 http://x/y");
}

TEST(ServiceText, DatabaseUrls) {
    auto pg = ParseDbUrl("postgresql://tun%40la:p%3Aw@db.local:5433/music");
    ASSERT_TRUE(pg);
    EXPECT_EQ(pg->Engine, TDbEngine::Postgres);
    EXPECT_EQ(pg->User, "tun@la");
    EXPECT_EQ(pg->Password, "p:w");
    EXPECT_EQ(pg->Host, "db.local");
    EXPECT_EQ(pg->Port, 5433);
    EXPECT_EQ(pg->Database, "music");
    auto lite = ParseDbUrl("sqlite:/var/lib/t.db");
    ASSERT_TRUE(lite);
    EXPECT_EQ(lite->Engine, TDbEngine::Sqlite);
    EXPECT_EQ(lite->Path, "/var/lib/t.db");
    EXPECT_EQ(ParseDbUrl("/tmp/x.db")->Path, "/tmp/x.db");
    for (const char* bad : {"", "postgresql://host", "postgresql://h:99999/db", "mysql://x/y"})
        EXPECT_FALSE(ParseDbUrl(bad)) << bad;
}

} // namespace
} // namespace tunola::service
