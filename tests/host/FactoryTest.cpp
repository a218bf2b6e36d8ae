/*
 * Loads the plug-in module and checks what its factory reports: its entry-point exports, the
 * vendor info, three classes in a fixed order with their categories, strings and identifiers, and
 * how it refuses unknown requests. The expectedClasses table drives the class tests, and
 * expectedClassId builds each identifier from the shared words plus the row's second word. A final
 * test creates the compatibility class and parses the JSON it writes.
 */
#include "VelkorinHost.h"

#include "pluginterfaces/base/iplugincompatibility.h"

#include "MemoryStream.h"

#include "public.sdk/source/vst/moduleinfo/json.h"

#include <cstdlib>
#include <cstring>

using namespace Steinberg;

namespace
{
    // Asks the module for its factory on every call instead of keeping a pointer.
    IPtr<IPluginFactory> factory()
    {
        return velkorinModule().factory();
    }

    template <typename Interface>
    IPtr<Interface> factoryAs()
    {
        // The result is null when the factory does not offer the interface, which the tests assert
        // against.
        return U::cast<Interface> (factory());
    }

    struct ExpectedClass
    {
        const char* category;
        const char* subCategories;
        // The only word that differs between the three classes.
        uint32 secondWord;
    };

    // The factory's classes in their order; each identifier is the maker's
    // first word, a word of its own, then the manufacturer and plug-in codes.
    constexpr ExpectedClass expectedClasses[] = {
        { "Audio Module Class", "Fx|Analyzer", 0x9182FAEB },
        { "Component Controller Class", "Fx|Analyzer", 0x1234ABCD },
        { "Plugin Compatibility Class", "", 0xC0DEF00D },
    };

    constexpr uint32 firstWord = 0xABCDEF01;
    constexpr uint32 manufacturerCode = 0x4F627173; // 'Obqs'
    constexpr uint32 pluginCode = 0x566C6B6E; // 'Vlkn'

    FUID expectedClassId (const ExpectedClass& expected)
    {
        // INLINE_UID lays the four words out in the platform's byte order,
        // the same way the plug-in's own identifiers are formed.
        const TUID id = INLINE_UID (firstWord, expected.secondWord, manufacturerCode, pluginCode);
        // Comparing FUIDs lets a failure print both identifiers instead of raw bytes.
        return FUID::fromTUID (id);
    }
}

TEST (Module, LoadsThroughItsEntryPointsAndExportsAFactory)
{
    auto& module = velkorinModule();
    // The module's load error is streamed into the failure message, so a missing factory says why.
    ASSERT_NE (module.factory(), nullptr) << module.loadError();
    EXPECT_NE (module.findExport ("GetPluginFactory"), nullptr);
   #if defined(_WIN32)
    EXPECT_NE (module.findExport ("InitDll"), nullptr);
    EXPECT_NE (module.findExport ("ExitDll"), nullptr);
   #else
    EXPECT_NE (module.findExport ("ModuleEntry"), nullptr);
    EXPECT_NE (module.findExport ("ModuleExit"), nullptr);
   #endif
}

TEST (Module, EveryCallOfGetPluginFactoryGivesAFactory)
{
    auto* getFactory = reinterpret_cast<GetFactoryProc> (velkorinModule().findExport ("GetPluginFactory"));
    ASSERT_NE (getFactory, nullptr);

    // Each call returns its own reference, which owned adopts and releases at the end of the
    // iteration, so repeated calls must keep working and keep listing three classes.
    for (int call = 0; call < 3; ++call)
    {
        auto another = owned (getFactory());
        ASSERT_NE (another, nullptr);
        EXPECT_EQ (another->countClasses(), 3);
    }
}

TEST (Factory, NamesTheMakerWithoutAddresses)
{
    ASSERT_NE (factory(), nullptr);
    PFactoryInfo info {};
    ASSERT_EQ (factory()->getFactoryInfo (&info), kResultOk);

    EXPECT_STREQ (info.vendor, "Obrenquistal");
    // The url and email fields must be empty strings.
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
    // Checks the raw number as well as the named flag, so the flags are exactly that one bit and
    // no other.
    EXPECT_EQ (info.flags, 16);
}

TEST (Factory, ListsThreeClassesWithTheirIdentity)
{
    auto factory2 = factoryAs<IPluginFactory2>();
    ASSERT_NE (factory2, nullptr);
    ASSERT_EQ (factory2->countClasses(), 3);

    for (int32 i = 0; i < 3; ++i)
    {
        const auto& expected = expectedClasses[i];
        SCOPED_TRACE (expected.category);

        PClassInfo2 info {};
        ASSERT_EQ (factory2->getClassInfo2 (i, &info), kResultOk);
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_STREQ (info.name, "VELKORIN");
        EXPECT_STREQ (info.vendor, "Obrenquistal");
        EXPECT_STREQ (info.version, "1.0.0");
        EXPECT_STREQ (info.sdkVersion, "VST 3.7.12");
        EXPECT_STREQ (info.subCategories, expected.subCategories);
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        // The raw number pins the stored cardinality, not only the named constant.
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (info.classFlags, 0u);
        // Index i must hold the class of row i, so the factory's order is checked along with each
        // identifier.
        EXPECT_EQ (FUID::fromTUID (info.cid), expectedClassId (expected));

        // The older getClassInfo must give the same category, name and identifier as getClassInfo2
        // for the same index.
        PClassInfo plainInfo {};
        ASSERT_EQ (factory2->getClassInfo (i, &plainInfo), kResultOk);
        EXPECT_STREQ (plainInfo.category, expected.category);
        EXPECT_STREQ (plainInfo.name, "VELKORIN");
        EXPECT_EQ (FUID::fromTUID (plainInfo.cid), expectedClassId (expected));
    }
}

TEST (Factory, OffersTheSameClassInformationAsUnicodeText)
{
    auto factory3 = factoryAs<IPluginFactory3>();
    ASSERT_NE (factory3, nullptr);

    for (int32 i = 0; i < 3; ++i)
    {
        const auto& expected = expectedClasses[i];
        SCOPED_TRACE (expected.category);

        PClassInfoW info {};
        ASSERT_EQ (factory3->getClassInfoUnicode (i, &info), kResultOk);
        // In the Unicode info the category and subCategories stay narrow strings; only name,
        // vendor, version and sdkVersion are UTF-16 and go through toUtf8.
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_EQ (toUtf8 (info.name), "VELKORIN");
        EXPECT_EQ (toUtf8 (info.vendor), "Obrenquistal");
        EXPECT_EQ (toUtf8 (info.version), "1.0.0");
        EXPECT_EQ (toUtf8 (info.sdkVersion), "VST 3.7.12");
        EXPECT_STREQ (info.subCategories, expected.subCategories);
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_EQ (FUID::fromTUID (info.cid), expectedClassId (expected));
    }
}

TEST (Factory, ClassIdentifiersHaveThePlatformsByteLayout)
{
   #if COM_COMPATIBLE
    // What Windows hosts store in their projects: the first word and the
    // halves of the second little-endian, the codes as their characters.
    const unsigned char audioModule[16] = { 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA,
                                            'O', 'b', 'q', 's', 'V', 'l', 'k', 'n' };
   #else
    // Outside COM each word keeps its most significant byte first: 0xABCDEF01 becomes AB CD EF 01,
    // and 0x9182FAEB becomes 91 82 FA EB.
    const unsigned char audioModule[16] = { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB,
                                            'O', 'b', 'q', 's', 'V', 'l', 'k', 'n' };
   #endif
    PClassInfo info {};
    ASSERT_EQ (factory()->getClassInfo (0, &info), kResultOk);
    // Compared with literal bytes rather than expectedClassId, whose INLINE_UID forms bytes the
    // same way as the plug-in and so could not catch a layout change.
    EXPECT_EQ (std::memcmp (info.cid, audioModule, sizeof (audioModule)), 0);
}

TEST (Factory, CreatesNothingForAnUnknownClassOrInterface)
{
    const TUID unknownClass = INLINE_UID (firstWord, 0x0BADF00D, manufacturerCode, pluginCode);
    // A non-null placeholder lets the test see that a failing createInstance clears the output
    // pointer itself.
    void* object = reinterpret_cast<void*> (1);
    EXPECT_NE (factory()->createInstance (unknownClass, Vst::IComponent::iid, &object), kResultOk);
    EXPECT_EQ (object, nullptr);

    // The audio module asked for an interface it does not have.
    const auto audioModule = expectedClassId (expectedClasses[0]);
    object = reinterpret_cast<void*> (1);
    // A known class with an interface it lacks must also fail and clear the pointer.
    EXPECT_NE (factory()->createInstance (audioModule, IPluginCompatibility::iid, &object), kResultOk);
    EXPECT_EQ (object, nullptr);
}

TEST (Compatibility, DeclaresNoOlderClassesAsAnEmptyJsonArray)
{
    const auto compatibilityClass = expectedClassId (expectedClasses[2]);
    void* object = nullptr;
    ASSERT_EQ (factory()->createInstance (compatibilityClass, IPluginCompatibility::iid, &object), kResultOk);
    // owned adopts the reference createInstance handed out, so it is released when the test ends.
    auto compatibility = owned (static_cast<IPluginCompatibility*> (object));

    auto stream = owned (new testhost::MemoryStream());
    ASSERT_EQ (compatibility->getCompatibilityJSON (stream), kResultOk);

    const auto& text = stream->bytes();
    // Checked before parsing so an empty write fails here rather than as a parse error.
    ASSERT_FALSE (text.empty());

    auto* root = json_parse (text.data(), text.size());
    ASSERT_NE (root, nullptr) << std::string (text.begin(), text.end());
    // The raw text is printed on failure, so malformed or non-array output shows what was written.
    ASSERT_EQ (root->type, json_type_array) << std::string (text.begin(), text.end());
    EXPECT_EQ (json_value_as_array (root)->length, 0u);
    // json_parse returns one allocation holding the whole tree, freed with a single std::free.
    std::free (root);
}
