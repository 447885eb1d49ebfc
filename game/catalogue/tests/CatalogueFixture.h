/*
 * Keeps one vector of shared records per catalogue type and points the static hook of that type at
 * it, so a record passed to Add is visible to lookups straight away. The hooks are global and hold
 * the address of the fixture's lists, so they are set before each test body and set to null after
 * it, while the lists still exist.
 */
#pragma once
// A small catalogue for the record operations: sets the lookup of each record type to
// lists the test fills, and clears them again afterwards.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Random.h"
#include "engine/testing/TestSupport.h"
#include "game/catalogue/CPU.h"
#include "game/catalogue/CatalogueHook.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/ThermalGrease.h"
#include "game/catalogue/VideoCard.h"

namespace Caseworks::Data::testing {

template <class... T>
struct Lists {
    // Of finds a vector by its type, so naming a record type twice in the pack stops the code from
    // compiling.
    std::tuple<std::vector<std::shared_ptr<T>>...> lists;

    template <class X>
    std::vector<std::shared_ptr<X>>& Of() {
        return std::get<std::vector<std::shared_ptr<X>>>(lists);
    }
    // The lambdas capture this, so a hooked object must not be moved or destroyed before Unhook.
    // The explicit return type hands out the vector itself; without it each lookup would copy the
    // list.
    void Hook() {
        (void(CatalogueHook<T>::entries = [this]() -> const std::vector<std::shared_ptr<T>>& {
             return Of<T>();
         }),
         ...);
    }
    static void Unhook() { (void(CatalogueHook<T>::entries = nullptr), ...); }
};

using AllLists = Lists<PCCase, MotherBoard, CPU, VideoCard, RAM, HDD, SSD, PowerSupply, Cooler,
                       ThermalGrease, OS, OSProgram>;

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes random picks repeat from run to run.
        rig::Random::InitState(12345);
        catalogue.Hook();
    }
    void TearDown() override { AllLists::Unhook(); }

    template <class X>
    std::shared_ptr<X> Add(std::shared_ptr<X> entry) {
        catalogue.Of<X>().push_back(entry);
        return entry;
    }

    AllLists catalogue;
    rig::testing::LogCapture logs;
};

}  // namespace Caseworks::Data::testing
