// The built libraries, loaded as a host loads them: the record announces the editor with the
// description's identifier, and the editor's size comes from the background bitmap, which the
// library registered at load: the size of the effect's golden picture at 1.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "framework/effect/vst2/Interface.h"
#include "tests/editors/EditorFixture.h"
#include "tests/support/EffectFiles.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/HeadlessEditor.h"
#include "tests/support/RecordingHost.h"

namespace {

class LibraryTest : public ::testing::TestWithParam<test_support::EffectFiles> {};

TEST_P(LibraryTest, TheLoadedLibraryHasItsEditorAndItsBitmaps) {
    const effect::ListedEffect& listed = *GetParam().effect;
    ASSERT_STRNE(GetParam().vst2, "") << "this build makes no VST 2 library of " << listed.name;
    std::string missing;
    const std::string picture = test_support::goldenPictureOrWhy(listed, "", missing);
    ASSERT_FALSE(picture.empty()) << missing;
    const platform::testing::Image golden = headless::readPicture(picture);
    ASSERT_GT(golden.width, 0) << "cannot read " << picture;
    // Kept mapped after dlclose: the layer's registries deliberately outlive the library's
    // static destruction, and the leak checker would count them once it is unmapped.
    void* library = dlopen(GetParam().vst2, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(library, nullptr) << dlerror();
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "main"));
    ASSERT_NE(entry, nullptr);

    RecordingHost host;
    AEffect* record = entry(host.callback());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->flags, 21);
    EXPECT_EQ(record->uniqueID, editortest::uniqueIdOf(listed));

    ERect* rect = nullptr;
    EXPECT_EQ(record->dispatcher(record, effEditGetRect, 0, 0, &rect, 0.0f), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, golden.width);
    EXPECT_EQ(rect->bottom - rect->top, golden.height);

    // Without a parent window there is no window to draw in, but the editor still opens.
    EXPECT_EQ(record->dispatcher(record, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    record->dispatcher(record, effEditIdle, 0, 0, nullptr, 0.0f);
    record->dispatcher(record, effEditClose, 0, 0, nullptr, 0.0f);
    record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
    dlclose(library);
}

INSTANTIATE_TEST_SUITE_P(Plugins, LibraryTest, ::testing::ValuesIn(test_support::effectFiles()),
                         test_support::EffectFilesName());

} // namespace
