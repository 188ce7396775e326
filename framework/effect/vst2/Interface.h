// The plug-in interface as hosts see it: the plug-in record, the editor records, the
// opcodes in both directions and the flag bits. Written from the interface's published
// binary layout; natural alignment, identical on 32-bit and 64-bit targets apart from the
// pointer-sized fields.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64) && (defined(__GNUC__) || defined(_MSC_VER))
// On 32-bit Windows the callbacks use the cdecl convention, where the caller clears the arguments
// from the stack, so plug-in and host agree whatever the compiler's default; elsewhere the macro
// is empty.
#define VST_CALL __cdecl
#else
#define VST_CALL
#endif

// Declared first so the function pointer types below can take an AEffect pointer.
struct AEffect;

// The host callback and the plug-in's dispatcher share one signature. The value argument
// and the result are pointer-sized so that pointers pass through them on 64-bit targets.
using audioMasterCallback = std::intptr_t(VST_CALL*)(AEffect* effect, std::int32_t opcode,
                                                     std::int32_t index, std::intptr_t value,
                                                     void* ptr, float opt);
using AEffectDispatcherProc = std::intptr_t(VST_CALL*)(AEffect* effect, std::int32_t opcode,
                                                       std::int32_t index, std::intptr_t value,
                                                       void* ptr, float opt);
using AEffectProcessProc = void(VST_CALL*)(AEffect* effect, float** inputs, float** outputs,
                                           std::int32_t sampleFrames);
using AEffectSetParameterProc = void(VST_CALL*)(AEffect* effect, std::int32_t index,
                                                float parameter);
using AEffectGetParameterProc = float(VST_CALL*)(AEffect* effect, std::int32_t index);

struct AEffect {
    // On 64-bit targets four padding bytes follow, putting dispatcher at 8, the size of a pointer,
    // as asserted below.
    std::int32_t magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    // Follows the four function pointers: offset 40 on 64-bit (8 + 4 × 8) and 20 on 32-bit (4 + 4
    // × 4).
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    std::int32_t flags;
    // Pointer-sized: on 64-bit, flags ends at 60 and four padding bytes put resvd1 at 64.
    std::intptr_t resvd1;
    std::intptr_t resvd2;
    std::int32_t initialDelay;
    std::int32_t realQualities;
    std::int32_t offQualities;
    // ioRatio ends at 96 on 64-bit, so object follows at 96 with no padding.
    float ioRatio;
    void* object;
    void* user;
    std::int32_t uniqueID;
    std::int32_t version;
    // At 120 on 64-bit and 80 on 32-bit, right after uniqueID and version.
    AEffectProcessProc processReplacing;
    // All zero. 64-bit hosts read the first pointer-sized slot as an optional
    // double-precision process function, which must stay null.
    char future[60];
};

// Four 16-bit edges, 8 bytes in all, as asserted below.
struct ERect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

struct VstWindow {
    // The title fills bytes 0 to 127, so the four 16-bit fields end at 136, where style starts on
    // both targets.
    char title[128];
    std::int16_t xPos;
    std::int16_t yPos;
    std::int16_t width;
    std::int16_t height;
    std::int32_t style;
    // On 64-bit, four padding bytes after style put parent at 144; on 32-bit it follows at 140.
    void* parent;
    void* userHandle;
    void* winHandle;
    // Ends the record at 272 bytes on 64-bit (168 + 104) and 256 on 32-bit (152 + 104).
    char future[104];
};

// Records that the framework only passes by pointer.
struct VstEvents;
struct VstTimeInfo;
struct VstPinProperties;
struct VstOfflineTask;
struct VstAudioFile;
struct VstSpeakerArrangement;
struct VstVariableIo;
struct VstParameterProperties;

// Four-character codes: the first character is the most significant byte.
constexpr std::int32_t fourCharCode(const char (&code)[5]) {
    // The shifts are done on unsigned values and the result converted back; "ABCD" gives
    // 0x41424344.
    return static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(code[0]) << 24) | (static_cast<std::uint32_t>(code[1]) << 16) |
        (static_cast<std::uint32_t>(code[2]) << 8) | static_cast<std::uint32_t>(code[3]));
}

constexpr std::int32_t kEffectMagic = fourCharCode("VstP");

// Text buffers handed over by hosts, terminator included.
constexpr std::size_t kProgramNameSize = 24;
// Eight visible characters plus the terminator; ProgramBankEffect passes kShortTextSize - 1 to
// copyText for these, as it passes kProgramNameSize - 1, that is 23, for program names.
constexpr std::size_t kShortTextSize = 9; // parameter names, units and value texts

// Requests from host to plug-in, passed as the opcode argument of the dispatcher; the numbers are
// part of the binary interface, so none may change.
enum EffectOpcode : std::int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effGetVu = 9,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditDraw = 16,
    effEditMouse = 17,
    effEditKey = 18,
    effEditIdle = 19,
    effEditTop = 20,
    effEditSleep = 21,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetNumProgramCategories = 28,
    effGetProgramNameIndexed = 29,
    effCopyProgram = 30,
    effConnectInput = 31,
    effConnectOutput = 32,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effGetCurrentPosition = 36,
    effGetDestinationBuffer = 37,
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetSpeakerArrangement = 42,
    effSetBlockSizeAndSampleRate = 43,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetErrorText = 46,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effIdle = 53,
    effGetIcon = 54,
    effSetViewPosition = 55,
    effGetParameterProperties = 56,
    effKeysRequired = 57,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
};

// Requests from plug-in to host through audioMasterCallback, numbered in the same way.
enum HostOpcode : std::int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterSetTime = 9,
    audioMasterTempoAt = 10,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization = 12,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20,
    audioMasterGetNextPlug = 21,
    audioMasterWillReplaceOrAccumulate = 22,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30,
    audioMasterGetSpeakerArrangement = 31,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterSetIcon = 36,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterOpenWindow = 39,
    audioMasterCloseWindow = 40,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    // Bracket a user's edit of one parameter (index), so that a host records the automation
    // of a drag as one gesture.
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Single bits, combined with | into AEffect::flags.
enum EffectFlags : std::int32_t {
    effFlagsHasEditor = 1,
    effFlagsHasClip = 2,
    effFlagsHasVu = 4,
    effFlagsCanMono = 8,
    effFlagsCanReplacing = 16,
    effFlagsProgramChunks = 32,
    effFlagsIsSynth = 256,
    effFlagsNoSoundInStop = 512,
    effFlagsExtIsAsync = 1024,
    effFlagsExtHasBuffer = 2048,
};

// The layout hosts were compiled against, for both pointer sizes.
static_assert(sizeof(ERect) == 8);
// These checks fail the build if the compiler lays out a record differently from the layout hosts
// expect.
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == sizeof(void*));
// Only 32-bit and 64-bit pointers have an asserted layout below.
static_assert(sizeof(void*) == 4 || sizeof(void*) == 8);
#if INTPTR_MAX == INT64_MAX
// 64-bit layout: pointers take 8 bytes and align to 8.
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, future) == 128);
// future ends at 188 (128 + 60); padding to a multiple of 8, the pointer alignment, gives 192.
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(VstWindow, style) == 136);
static_assert(offsetof(VstWindow, parent) == 144);
static_assert(offsetof(VstWindow, winHandle) == 160);
static_assert(sizeof(VstWindow) == 272);
#else
// 32-bit layout: pointers take 4 bytes, so no padding falls between the fields.
static_assert(offsetof(AEffect, numPrograms) == 20);
static_assert(offsetof(AEffect, flags) == 36);
static_assert(offsetof(AEffect, resvd1) == 40);
static_assert(offsetof(AEffect, initialDelay) == 48);
static_assert(offsetof(AEffect, ioRatio) == 60);
static_assert(offsetof(AEffect, object) == 64);
static_assert(offsetof(AEffect, user) == 68);
static_assert(offsetof(AEffect, uniqueID) == 72);
static_assert(offsetof(AEffect, version) == 76);
static_assert(offsetof(AEffect, processReplacing) == 80);
static_assert(offsetof(AEffect, future) == 84);
// 84 + 60 = 144, already a multiple of 4.
static_assert(sizeof(AEffect) == 144);
static_assert(offsetof(VstWindow, style) == 136);
static_assert(offsetof(VstWindow, parent) == 140);
static_assert(offsetof(VstWindow, winHandle) == 148);
static_assert(sizeof(VstWindow) == 256);
#endif
