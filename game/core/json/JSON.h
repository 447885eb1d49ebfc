#pragma once
// The one place where the game turns records into JSON text and back: the player record
// and its copies, settings, cached statistics, server messages, cloud payloads and the
// catalogue all pass through it. Fixed settings and a fixed error policy: a failure is
// logged as one error line and swallowed, so To* and From* never throw; a value that fails
// to read stays empty or partly filled. UTo/UFrom are the field-wise form, whose failures
// reach the caller.
//
// Records list their members with a Fields template (engine/serial/Serial.h). Polymorphic
// records carried with "$type" (ToClassified/FromClassified) must be registered with
// rig::serial::TypeRegistry under their type names; no other name is honoured.
// This folder may include the engine and services.

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/serial/Serial.h"

class JSON {
public:
    // Serializer form, compact.
    template <class T>
    static std::string To(const T& obj) {
        return Write(obj, {.onError = LogSerializing()});
    }

    // Indented when prettyPrint is true, compact otherwise.
    template <class T>
    static std::string To(const T& obj, bool prettyPrint) {
        return Write(obj, {.indent = prettyPrint ? kIndent : -1, .onError = LogSerializing()});
    }

    // Reference loops are left out silently; each other failure is first given to
    // onErrorAction, then logged.
    template <class T, class F>
    requires std::invocable<F&, const std::string&>
    static std::string To(const T& obj, F&& onErrorAction) {
        std::function<void(const std::string&)> action = std::forward<F>(onErrorAction);
        return Write(obj, {.ignoreLoops = true, .onError = [action](const rig::serial::Error& e) {
                               action(e.message);
                               LogSerializingMessage(e.message);
                           }});
    }

    // Classified form: "$type" on every object whose class differs from its place's.
    // Failures log their trace.
    template <class T>
    static std::string ToClassified(const T& obj) {
        return Write(
            obj, {.form = rig::serial::Form::Classified,
                  .onError = [](const rig::serial::Error& e) { LogSerializingMessage(e.trace); }});
    }

    // Field-wise form: no dictionaries, no annotations. Throws rig::serial::SerialError.
    template <class T>
    static std::string UTo(const T& obj) {
        return rig::serial::ToText(obj, {.form = rig::serial::Form::FieldWise});
    }

    // Serializer form. Text that is not JSON, or whose top level cannot become T, gives the
    // empty value of T (a default record, 0, an empty pointer).
    template <class T>
    static T From(const std::string& json) {
        T result{};
        Read(json, result, rig::serial::Form::Serializer, LogDeserializing(json));
        return result;
    }

    // Each failure is first given to onErrorAction, then logged without the input.
    template <class T, class F>
    requires std::invocable<F&, const std::string&>
    static T From(const std::string& json, F&& onErrorAction) {
        std::function<void(const std::string&)> action = std::forward<F>(onErrorAction);
        T result{};
        Read(json, result, rig::serial::Form::Serializer, [action](const rig::serial::Error& e) {
            action(e.message);
            LogDeserializingMessage(e.message);
        });
        return result;
    }

    // Classified form; honours "$type" only for registered record types.
    template <class T>
    static T FromClassified(const std::string& json) {
        T result{};
        Read(json, result, rig::serial::Form::Classified, LogDeserializing(json));
        return result;
    }

    // Field-wise form. Throws rig::serial::SerialError on any failure.
    template <class T>
    static T UFrom(const std::string& json) {
        T result{};
        rig::serial::FromText(json, result, {.form = rig::serial::Form::FieldWise});
        return result;
    }

    // As From, but a document with any failure gives nothing, so that input from the cloud
    // or a server is not acted on half read. Failures are logged as From logs them.
    template <class T>
    static std::optional<T> TryFrom(const std::string& json) {
        T result{};
        if (!Read(json, result, rig::serial::Form::Serializer, LogDeserializing(json)))
            return std::nullopt;
        return result;
    }

    // As UFrom, but a failure gives nothing (and its message in `error`) instead of throwing.
    template <class T>
    static std::optional<T> TryUFrom(const std::string& json, std::string* error = nullptr) {
        try {
            return UFrom<T>(json);
        } catch (const rig::serial::SerialError& e) {
            if (error) *error = e.what();
            return std::nullopt;
        }
    }

private:
    static constexpr int kIndent = 2;

    template <class T>
    static std::string Write(const T& obj, rig::serial::WriteOptions options) {
        return rig::serial::ToText(obj, options);
    }

    template <class T>
    static bool Read(const std::string& json, T& out, rig::serial::Form form,
                     rig::serial::ErrorHandler onError) {
        return rig::serial::FromText(json, out, {.form = form, .onError = std::move(onError)});
    }

    static rig::serial::ErrorHandler LogSerializing();
    static rig::serial::ErrorHandler LogDeserializing(const std::string& input);
    static void LogSerializingMessage(const std::string& text);
    static void LogDeserializingMessage(const std::string& text);
};
