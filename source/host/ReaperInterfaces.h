#pragma once

// Our own declarations of the few REAPER interfaces that the compact view and
// the click use. They are written to match REAPER's binary interface (virtual
// slot order, calling conventions, record layout and identifiers), so the same
// declarations serve on Windows, where REAPER runs, and here, where a stand-in
// host plays REAPER's part in the tests. They depend on the VST3 SDK's base
// interface only, so that a host written without the framework can use them.

// The SDK's header trips a shadowing warning that is not ours to fix.
#if defined (__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wshadow"
#endif
#include <pluginterfaces/base/funknown.h>
#if defined (__GNUC__)
 #pragma GCC diagnostic pop
#endif

#include <cstdint>

namespace reaper
{

//==============================================================================
// The identifiers are built with the SDK's own macro, so their bytes come out
// in the platform's layout: COM order on Windows, big-endian words elsewhere.
inline constexpr Steinberg::TUID reaperUIEmbedInterfaceIID
    = INLINE_UID (0x049BF9E7, 0xBC74EAD0, 0xC4101E86, 0x7F725981);

inline constexpr Steinberg::TUID reaperHostApplicationIID
    = INLINE_UID (0x79655E36, 0x77EE4267, 0xA573FEF7, 0x4912C27C);

//==============================================================================
// What the plug-in offers REAPER: one message entry point after FUnknown's
// three slots. REAPER declares it without PLUGIN_API.
class IReaperUIEmbedInterface : public Steinberg::FUnknown
{
public:
    virtual Steinberg::TPtrInt embed_message (int msg, Steinberg::TPtrInt parm2, Steinberg::TPtrInt parm3) = 0;
};

// What REAPER offers the plug-in through the edit controller's host context.
class IReaperHostApplication : public Steinberg::FUnknown
{
public:
    virtual void* PLUGIN_API getReaperApi (const char* name) = 0;
    virtual void* PLUGIN_API getReaperParent (Steinberg::uint32 what) = 0;
    virtual void* PLUGIN_API reaperExtended (Steinberg::uint32 call, void* p1, void* p2, void* p3) = 0;
};

//==============================================================================
// The host's bitmap that a paint message draws into. It has no base class and
// belongs to the host: the plug-in never deletes it.
class REAPER_FXEMBED_IBitmap
{
public:
    virtual ~REAPER_FXEMBED_IBitmap() = default;

    virtual unsigned int* getBits() = 0;
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    virtual int getRowSpan() = 0; // in pixels
    virtual bool isFlipped() = 0;
    virtual bool resize (int width, int height) = 0;
    virtual void* getDC() = 0;
    virtual std::intptr_t Extended (int id, void* data) = 0;
};

// The record of the size-hints message: ten 32-bit integers.
struct REAPER_FXEMBED_SizeHints
{
    int preferred_aspect;
    int minimum_aspect;
    int reserved[4];
    int min_width;
    int min_height;
    int max_width;
    int max_height;
};

static_assert (sizeof (REAPER_FXEMBED_SizeHints) == 40);

// Passed along with a paint; the plug-in only checks that it is there.
struct REAPER_FXEMBED_DrawInfo;

//==============================================================================
// Message numbers of embed_message.
enum EmbedMessage : int
{
    REAPER_FXEMBED_WM_IS_SUPPORTED  = 0x0000,
    REAPER_FXEMBED_WM_PAINT         = 0x000F,
    REAPER_FXEMBED_WM_GETMINMAXINFO = 0x0024,
    REAPER_FXEMBED_WM_LBUTTONDOWN   = 0x0201
};

// The bitmap's Extended() code that answers the host's advisory drawing scale
// in 24.8 fixed point (256 is 1.0); 0 or less means none.
inline constexpr int bitmapExtendedGetScale = 0x2003;

// The argument of getReaperParent() that answers the track holding this FX.
inline constexpr Steinberg::uint32 parentTrack = 1;

// The flag of TrackFX_Show() that opens an FX in its floating window.
inline constexpr int showFloatingWindow = 3;

// The offset of input-chain FX indices.
inline constexpr int inputChainFxOffset = 0x1000000;

//==============================================================================
// REAPER's API functions, looked up by name with getReaperApi().
using TrackFX_GetCountFn           = int (*) (void* track);
using TrackFX_GetRecCountFn        = int (*) (void* track);
using TrackFX_GetNamedConfigParmFn = bool (*) (void* track, int fx, const char* name, char* buf, int size);
using TrackFX_ShowFn               = void (*) (void* track, int fx, int flag);

} // namespace reaper
