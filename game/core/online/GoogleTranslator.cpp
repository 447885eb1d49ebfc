/*
 * Sends a text to a translation endpoint and hands the translated text to a callback. A task
 * object holds the languages and the text, and starts the coroutine on the registered component,
 * which builds the address, waits for the answer and cuts the translation out of it.
 */
#include "game/core/online/GoogleTranslator.h"

#include "engine/Log.h"
#include "services/Http.h"
#include "services/Settings.h"

std::string GoogleTranslator::Address(const std::string& sourceLang, const std::string& targetLang,
                                      const std::string& sourceText) {
    return rig::Settings::Get("TranslatorHost") +
           "/translate_a/single?client=gtx&sl=" + rig::Http::Escape(sourceLang) +
           "&tl=" + rig::Http::Escape(targetLang) + "&dt=t&q=" + rig::Http::Escape(sourceText);
}

bool GoogleTranslator::ReadAnswer(const std::string& answer, std::string& translation) {
    // For the answer [["Hallo","Hello"]] the quotes are found at 2 and 8, so substr(3, 5) gives
    // Hallo. On failure translation is left untouched.
    const auto first = answer.find('"');
    if (first == std::string::npos) return false;
    const auto second = answer.find('"', first + 1);
    if (second == std::string::npos) return false;
    translation = answer.substr(first + 1, second - first - 1);
    return true;
}

// The arguments are taken by value because the coroutine outlives the call that started it.
rig::Routine GoogleTranslator::Process(std::string sourceLang, std::string targetLang,
                                       std::string sourceText,
                                       std::function<void(const std::string&)> action) {
    const std::string address = Address(sourceLang, targetLang, sourceText);
    rig::Debug::Log(address);
    auto op = rig::Http::Get(address, {});
    rig::WaitUntil answered{[op] { return op->isDone(); }};
    co_await answered;
    if (!op->response().ok()) co_return;
    std::string translation;
    if (!ReadAnswer(op->response().text(), translation)) co_return;
    if (action) action(translation);
}

void GoogleTranslatorTask::RunTranslation(std::function<void(const std::string&)> action) const {
    GoogleTranslator* translator = GoogleTranslator::Instance();
    if (!translator) return;
    translator->StartCoroutine(
        translator->Process(sourceLang, targetLang, sourceText, [action](const std::string& text) {
            if (action) action(text);
        }));
}
