/*
 * Checks how records held through base-class pointers are written and read back in the two text
 * forms. Several tests build one kit of mixed parts, write it, and read the text into an empty kit
 * while a collector gathers the reported errors. The classified form depends on a registry that
 * ties names to classes, so the types are registered before anything is written or read in it. The
 * plain form carries no class names, so a part comes back as its declared type.
 */
#include <gtest/gtest.h>

#include "engine/serial/tests/TestRecords.h"

using namespace serialtest;
namespace ser = rig::serial;

namespace {

// The same Cpu sits in the list, declared as Item, and in the member declared as Cpu, so one
// object is written under two declared types. The drive is a second Ssd with default values, apart
// from the one of capacity 256 in the list.
Kit MakeKit() {
    RegisterTestTypes();
    Kit kit;
    auto cpu = std::make_shared<Cpu>();
    cpu->hash = "C";
    cpu->cores = 8;
    auto ram = std::make_shared<Ram>();
    ram->timings = {1, 2};
    auto ssd = std::make_shared<Ssd>();
    ssd->capacity = 256;
    auto item = std::make_shared<Item>();
    item->hash = "I";
    kit.parts = {cpu, ram, ssd, item};
    kit.drive = std::make_shared<Ssd>();
    kit.cpu = cpu;
    return kit;
}

}  // namespace

TEST(SerialPolymorphic, ClassifiedRoundTripGivesEachPartItsOwnType) {
    Kit kit = MakeKit();
    std::string text = ser::ToText(kit, {.form = ser::Form::Classified});
    // "$type" comes first, and only where the actual class differs from the declared one.
    EXPECT_NE(text.find(R"({"$type":"Test.Data.Cpu","hash":"C","wear":100,"cores":8,"socket":4})"),
              std::string::npos);
    // An Ssd held by a member declared as Drive is annotated. A Cpu declared as Cpu and an Item
    // declared as Item are not, as the next two checks show.
    EXPECT_NE(text.find(R"("drive":{"$type":"Test.Data.Ssd",)"), std::string::npos);
    EXPECT_NE(text.find(R"("cpu":{"hash":"C",)"), std::string::npos);
    EXPECT_NE(text.find(R"({"hash":"I","wear":100})"), std::string::npos);

    Errors errors;
    Kit back;
    EXPECT_TRUE(
        ser::FromText(text, back, {.form = ser::Form::Classified, .onError = errors.Handler()}));
    EXPECT_TRUE(errors.list.empty());
    ASSERT_EQ(back.parts.size(), 4u);
    EXPECT_EQ(DynamicType(back.parts[0]), typeid(Cpu));
    EXPECT_EQ(DynamicType(back.parts[1]), typeid(Ram));
    EXPECT_EQ(DynamicType(back.parts[2]), typeid(Ssd));
    EXPECT_EQ(DynamicType(back.parts[3]), typeid(Item));
    EXPECT_TRUE(ser::Equal(kit, back));
}

TEST(SerialPolymorphic, PlainFormWritesActualFieldsAndReadsTheDeclaredType) {
    Kit kit = MakeKit();
    std::string text = ser::ToText(kit);
    EXPECT_EQ(text.find("$type"), std::string::npos);
    EXPECT_NE(text.find(R"({"hash":"C","wear":100,"cores":8,"socket":4})"), std::string::npos);
    Errors errors;
    Kit back;
    ser::FromText(text, back, {.onError = errors.Handler()});
    // The list is declared as Item, so the Cpu's text builds a plain Item: hash is kept, while
    // cores and socket are passed over without an error.
    EXPECT_EQ(DynamicType(back.parts[0]), typeid(Item));
    EXPECT_EQ(back.parts[0]->hash, "C");
    // The declared type is abstract, so without a "$type" it cannot be made.
    EXPECT_EQ(back.drive, nullptr);
    ASSERT_EQ(errors.list.size(), 1u);
    EXPECT_EQ(errors.list[0].path, "drive");
    EXPECT_EQ(DynamicType(back.cpu), typeid(Cpu));
}

TEST(SerialPolymorphic, TypeAnnotationsOutsideTheRegistryAreRejected) {
    RegisterTestTypes();
    struct Case {
        const char* name;
        const char* json;
        const char* path;
        const char* fragment;
    };
    const Case cases[] = {
        {"UnknownName", R"({"parts":[{"$type":"System.Diagnostics.Process","hash":"x"}]})",
         "parts[0]", "is not a known record type"},
        {"NotAKindOfTheDeclaredType", R"({"drive":{"$type":"Test.Data.Cpu","cores":2}})", "drive",
         "is not a kind of"},
        {"AbstractType", R"({"parts":[{"$type":"Test.Data.Drive"}]})", "parts[0]", "abstract"},
        {"NotAName", R"({"cpu":{"$type":5}})", "cpu", "must be a type name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Errors errors;
        Kit kit;
        // Both pointers start filled, so a null afterwards shows that the read cleared it.
        kit.drive = std::make_shared<Ssd>();
        kit.cpu = std::make_shared<Cpu>();
        EXPECT_FALSE(ser::FromText(c.json, kit,
                                   {.form = ser::Form::Classified, .onError = errors.Handler()}));
        ASSERT_EQ(errors.list.size(), 1u);
        EXPECT_EQ(errors.list[0].path, c.path);
        EXPECT_NE(errors.list[0].message.find(c.fragment), std::string::npos)
            << errors.list[0].message;
        // The member stays empty: a rejected list element is left out, a rejected member is null.
        const std::string path = c.path;
        // Each comparison works both ways: the pointer at the rejected path must be null, and a
        // pointer the document does not mention must keep its object. For parts[0] both must
        // survive.
        EXPECT_EQ(kit.drive == nullptr, path == "drive");
        EXPECT_EQ(kit.cpu == nullptr, path == "cpu");
        EXPECT_TRUE(kit.parts.empty());
    }
}

TEST(SerialPolymorphic, UnregisteredClassIsLeftOutOfTheClassifiedForm) {
    Kit kit = MakeKit();
    auto foreign = std::make_shared<Foreign>();
    // The braces copy the old parts[0] before the list is replaced, so the Cpu survives the
    // assignment. With the unregistered part first, the Cpu also shows that a skipped element does
    // not end the list.
    kit.parts = {foreign, kit.parts[0]};
    Errors errors;
    std::string text =
        ser::ToText(kit, {.form = ser::Form::Classified, .onError = errors.Handler()});
    ASSERT_EQ(errors.list.size(), 1u);
    // When writing, the error names the list and not the element's index.
    EXPECT_EQ(errors.list[0].path, "parts");
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_NE(text.find("Test.Data.Cpu"), std::string::npos);
    // The plain form has no names to write, so it writes the record's fields.
    EXPECT_NE(ser::ToText(kit).find(R"("secret":7)"), std::string::npos);
}

TEST(SerialPolymorphic, RegistryAnswersNamesAndKinds) {
    RegisterTestTypes();
    EXPECT_EQ(ser::TypeRegistry::NameOf(Cpu{}), "Test.Data.Cpu");
    EXPECT_FALSE(ser::TypeRegistry::NameOf(Foreign{}).has_value());
    EXPECT_TRUE(ser::TypeRegistry::IsA<Item>("Test.Data.Ssd"));
    // A type counts as its own kind, and an abstract class can be asked about by name although
    // Create gives null for it.
    EXPECT_TRUE(ser::TypeRegistry::IsA<Drive>("Test.Data.Drive"));
    EXPECT_FALSE(ser::TypeRegistry::IsA<Drive>("Test.Data.Cpu"));
    EXPECT_FALSE(ser::TypeRegistry::IsA<Item>("Test.Data.Nothing"));
    EXPECT_EQ(ser::TypeRegistry::Create("Test.Data.Drive"), nullptr);
    EXPECT_EQ(Cpu{}.TypeName(), "Cpu");
    auto made = ser::TypeRegistry::Create("Test.Data.Ram");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->TypeName(), "Ram");
}

TEST(SerialPolymorphic, TopLevelPointerAndReferenceUseTheActualClass) {
    RegisterTestTypes();
    std::shared_ptr<Item> item = std::make_shared<Ssd>();
    // A top-level pointer has a declared type too, here Item, so the Ssd behind it is annotated as
    // it would be in a member.
    EXPECT_EQ(ser::ToText(item, {.form = ser::Form::Classified}),
              R"({"$type":"Test.Data.Ssd","hash":"","wear":100,"capacity":0,"nvme":false})");
    const Item& ref = *item;
    EXPECT_EQ(ser::ToText(ref), R"({"hash":"","wear":100,"capacity":0,"nvme":false})");
    std::shared_ptr<Item> back;
    EXPECT_TRUE(ser::FromText(ser::ToText(item, {.form = ser::Form::Classified}), back,
                              {.form = ser::Form::Classified}));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(DynamicType(back), typeid(Ssd));
}
