/*
 * Builds the handlers that turn serializer failures into prefixed error lines in the log.
 */
#include "game/core/json/JSON.h"

#include "engine/Log.h"

rig::serial::ErrorHandler JSON::LogSerializing() {
    return [](const rig::serial::Error& e) { LogSerializingMessage(e.message); };
}

rig::serial::ErrorHandler JSON::LogDeserializing(const std::string& input) {
    // The input is held by reference, so the handler must not outlive the caller's string.
    return [&input](const rig::serial::Error& e) {
        LogDeserializingMessage(e.message + "; JSON: " + input);
    };
}

void JSON::LogSerializingMessage(const std::string& text) {
    rig::Debug::LogError("[JSON SERIALIZING ERROR]" + text);
}

void JSON::LogDeserializingMessage(const std::string& text) {
    rig::Debug::LogError("[JSON DESERIALIZING ERROR]" + text);
}
