#pragma once
// A small client of a machine-translation endpoint ("TranslatorHost" setting):
//
//   GoogleTranslatorTask("Hello", "de").RunTranslation([](const std::string& text) {...});
//
// The job runs on the registered GoogleTranslator component; the action gets the first
// quoted string of the answer, on the main thread. Failures call nothing.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

class GoogleTranslator : public rig::MonoBehaviour {
public:
    static GoogleTranslator* Instance() { return instance.get(); }

    // The request address; the language codes and the text are escaped for the query.
    static std::string Address(const std::string& sourceLang, const std::string& targetLang,
                               const std::string& sourceText);
    // The first double-quoted string of an answer; false when it has fewer than two quotes.
    static bool ReadAnswer(const std::string& answer, std::string& translation);

    rig::Routine Process(std::string sourceLang, std::string targetLang, std::string sourceText,
                         std::function<void(const std::string&)> action);

    void Awake() override { instance = this; }
    void Start() override { instance = this; }

private:
    static inline rig::Ref<GoogleTranslator> instance;
};

class GoogleTranslatorTask {
public:
    // The source language is detected ("auto").
    GoogleTranslatorTask(std::string text, std::string targetLang)
        : sourceLang("auto"), targetLang(std::move(targetLang)), sourceText(std::move(text)) {}
    GoogleTranslatorTask(std::string text, std::string sourceLang, std::string targetLang)
        : sourceLang(std::move(sourceLang)),
          targetLang(std::move(targetLang)),
          sourceText(std::move(text)) {}

    // Starts the job on the registered translator; without one nothing happens.
    void RunTranslation(std::function<void(const std::string&)> action) const;

    std::string sourceLang;
    std::string targetLang;
    std::string sourceText;
};
