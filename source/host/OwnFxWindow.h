#pragma once

#include "ReaperInterfaces.h"

#include <functional>

class ReaperEmbed;

// Asks one FX of the track for its identifying text: (fx index, buffer,
// buffer size) -> whether the buffer now holds a non-empty text.
using FxIdentQuery = std::function<bool (int, char*, int)>;

// A click on the compact view: shows this plug-in's own window through
// REAPER's API, when REAPER is there and exactly one FX of the track is this
// plug-in. Every failure ends the click silently.
void openOwnFxWindow (ReaperEmbed& embed);

// Walks the main chain, then the input chain, and answers the index of the
// one FX whose identifying text names this plug-in, or -1 when there is none,
// more than one, or a query fails. A negative count is an empty chain; a count
// beyond any real chain answers -1 without a query.
int findOwnFxIndex (int mainCount, int inputCount, const FxIdentQuery& query);

// TrackFX_GetNamedConfigParm (track, fx, "fx_ident", buffer, size) answered
// true and left a non-empty text.
bool queryFxIdent (reaper::TrackFX_GetNamedConfigParmFn getNamedConfigParm, void* track,
                   int fx, char* buffer, int size);
