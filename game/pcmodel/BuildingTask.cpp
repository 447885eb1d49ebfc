/*
 * Defines the shared success task and the text form of a task, in which completion outranks
 * warning and warning outranks error.
 */
#include "game/pcmodel/BuildingTask.h"

#include "game/core/json/JSON.h"

namespace Caseworks::Data {

const BuildingTask BuildingTask::COMPLETED{BuildingException::None};

std::string BuildingTask::ToString() const {
    if (isCompleted) return "[TASK COMPLETED]";
    if (isWarning) return "[WARNING] " + EnumName(exception);
    if (isError) return "[ERROR] " + EnumName(exception);
    return "[Unknown Task Result]" + JSON::UTo(*this);
}

}  // namespace Caseworks::Data
