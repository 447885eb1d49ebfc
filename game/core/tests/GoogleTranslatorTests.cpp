/*
 * Sends translation requests to a local HTTP peer and checks both the query it receives and the
 * text handed to the callback. A GoogleTranslatorTask holds the texts and languages, but it needs
 * a GoogleTranslator component in the world to run. The reply comes later, so the tests pump until
 * the peer was hit or the callback ran. A failed or unreadable reply gives no callback at all.
 */
#include "game/core/online/GoogleTranslator.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "game/core/tests/OnlineFixture.h"

namespace {

class GoogleTranslatorTest : public OnlineTest {
protected:
    void ConfigurePeer() override {
        peer.server().Get("/translate_a/single",
                          [this](const httplib::Request& req, httplib::Response& res) {
                              {
                                  std::lock_guard lock(hitsMutex);
                                  seen.clear();
                                  // The parameters arrive already decoded, so they can be compared
                                  // with the plain text that was passed in. The lock is needed
                                  // because the handler and the test use this list from different
                                  // threads.
                                  for (auto& [k, v] : req.params) seen.push_back(k + "=" + v);
                                  ++hits["/translate_a/single"];
                              }
                              // The answer "500" is a marker: it is sent as a status code, not as
                              // a body.
                              if (answer == "500")
                                  res.status = 500;
                              else
                                  res.set_content(answer, "application/json");
                          });
    }
    std::vector<std::string> Seen() {
        std::lock_guard lock(hitsMutex);
        return seen;
    }
    std::string answer;
    std::vector<std::string> seen;
};

TEST_F(GoogleTranslatorTest, TheFirstQuotedStringIsTheTranslation) {
    rig::GameObject::Create("Translator")->AddComponent<GoogleTranslator>();
    struct Case {
        std::string answer;
        std::optional<std::string> result;
    };
    // Empty quotes are a valid translation and reach the callback as an empty string. Text with
    // one quote or none yields nothing, so got stays unset.
    const std::vector<Case> cases = {
        {R"([[["Hallo Welt","Hello world",null,null,10]],null,"en"])", "Hallo Welt"},
        {R"([[["",""]]])", ""},
        {R"([[["only one quote)", std::nullopt},
        {"no quotes at all", std::nullopt},
        {"", std::nullopt},
        {"500", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        answer = c.answer;
        // Hits add up over the cases, so each one waits for the count to rise above its own
        // starting value.
        const int before = Hits("/translate_a/single");
        std::optional<std::string> got;
        GoogleTranslatorTask("Hello world", "de").RunTranslation([&](const std::string& t) {
            got = t;
        });
        ASSERT_TRUE(Pump([&] { return Hits("/translate_a/single") > before; }));
        // Where no callback is expected, this waits 0.2 seconds to give a wrong one the chance to
        // arrive. The result of Pump is not checked, as running out of time is then the good
        // outcome.
        Pump([&] { return got.has_value(); }, c.result ? 10.0 : 0.2);
        EXPECT_EQ(got, c.result);
    }
}

TEST_F(GoogleTranslatorTest, TheQueryStaysIntact) {
    rig::GameObject::Create("Translator")->AddComponent<GoogleTranslator>();
    answer = R"([[["ok"]]])";
    struct Case {
        GoogleTranslatorTask task;
        std::vector<std::string> params;
    };
    // With two arguments the second is the target and the source is "auto"; with three they are
    // source, then target. In the last case "en&tl=zz" must arrive as a single sl value;
    // unescaped, it would add a second tl.
    const std::vector<Case> cases = {
        {GoogleTranslatorTask("a b & c=d #e", "de"),
         {"client=gtx", "dt=t", "q=a b & c=d #e", "sl=auto", "tl=de"}},
        {GoogleTranslatorTask("Привет, мир", "ru", "en"),
         {"client=gtx", "dt=t", "q=Привет, мир", "sl=ru", "tl=en"}},
        {GoogleTranslatorTask("x", "en&tl=zz", "de"),
         {"client=gtx", "dt=t", "q=x", "sl=en&tl=zz", "tl=de"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task.sourceText);
        // Makes entry 0 of the log belong to this case's request.
        logs->Clear();
        std::optional<std::string> got;
        c.task.RunTranslation([&](const std::string& t) { got = t; });
        ASSERT_TRUE(Pump([&] { return got.has_value(); }));
        auto params = Seen();
        // The order of the parameters in the address does not matter, so they are sorted to match
        // the expected lists.
        std::sort(params.begin(), params.end());
        EXPECT_EQ(params, c.params);
        // The address is logged.
        ASSERT_FALSE(logs->Texts(rig::LogType::Log).empty());
        EXPECT_EQ(logs->Texts(rig::LogType::Log)[0].rfind(peer.url("/translate_a/single?"), 0), 0u);
    }
}

TEST_F(GoogleTranslatorTest, WithoutATranslatorNothingHappens) {
    answer = R"([[["ok"]]])";
    bool called = false;
    GoogleTranslatorTask("x", "de").RunTranslation([&](const std::string&) { called = true; });
    Pump([] { return false; }, 0.2);
    EXPECT_FALSE(called);
    EXPECT_EQ(Hits("/translate_a/single"), 0);
}

}  // namespace
