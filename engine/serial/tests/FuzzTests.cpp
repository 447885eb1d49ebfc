/*
 * Feeds damaged JSON to the reader and requires that it report failure without throwing. One full
 * record is written as text, then cut at each length and randomly edited. Each result is read in
 * both the Serializer and Classified forms, and whatever was read must be writable again, even
 * after a failed read.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/serial/tests/TestRecords.h"

using namespace serialtest;
namespace ser = rig::serial;

// Damaged documents: every prefix of a full document and many random byte changes. Reading
// must never throw, crash or leak; the sanitizers of the debug build watch the rest.
TEST(SerialFuzz, DamagedDocumentsNeverThrow) {
    RegisterTestTypes();
    Player p;
    p.userHash = "hash é";
    p.items = {std::make_shared<Cpu>(), std::make_shared<Ram>(), std::make_shared<Ssd>()};
    p.daily = std::make_shared<Stats>();
    p.extra = ser::Json::parse(R"({"a":[1,2,{"b":null}],"c":"d"})");
    const std::string text = ser::ToText(p, {.form = ser::Form::Classified});

    std::vector<std::string> inputs;
    // The bounds include the empty text and the undamaged document.
    for (std::size_t n = 0; n <= text.size(); ++n) inputs.push_back(text.substr(0, n));
    // A fixed seed repeats the same edits on each run, so a failure can be reproduced.
    std::mt19937 gen(12345);
    // The literal is split after \xFF because a hex escape swallows each hex digit that follows,
    // and a, b and c are such digits.
    const std::string alphabet =
        "{}[]\":,0123456789.eE-+tfnul\\ \x01\xC3\xFF"
        "abc$";
    for (int i = 0; i < 2000; ++i) {
        std::string damaged = text;
        int edits = 1 + static_cast<int>(gen() % 4);
        for (int e = 0; e < edits; ++e) {
            std::size_t at = gen() % damaged.size();
            switch (gen() % 3) {
                case 0:
                    damaged[at] = alphabet[gen() % alphabet.size()];
                    break;
                case 1:
                    damaged.erase(at, 1 + gen() % 8);
                    break;
                default:
                    damaged.insert(at, 1, alphabet[gen() % alphabet.size()]);
            }
            // The next edit takes a remainder by the size, which must not be zero.
            if (damaged.empty()) damaged = "{";
        }
        inputs.push_back(damaged);
    }
    int failures = 0;
    for (const std::string& input : inputs) {
        for (ser::Form form : {ser::Form::Serializer, ser::Form::Classified}) {
            Player out;
            int errors = 0;
            EXPECT_NO_THROW({
                if (!ser::FromText(input, out,
                                   {.form = form, .onError = [&](const ser::Error&) { ++errors; }}))
                    ++failures;
            }) << input;
            // Whatever was read can be written again.
            EXPECT_NO_THROW((void)ser::ToText(out, {.form = form}));
        }
    }
    // Guards against a reader that accepts everything, which would make the checks above
    // meaningless.
    EXPECT_GT(failures, 0);
}
