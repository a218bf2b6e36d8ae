/*
 * Implements the parameter changes passed with a process call: one queue per parameter id, each
 * holding its points in the order they were added.
 */
#include "ParameterChanges.h"

using namespace Steinberg;

namespace testhost
{

tresult PLUGIN_API ParamValueQueue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    if (index < 0 || index >= getPointCount())
        return kInvalidArgument;

    sampleOffset = points[static_cast<size_t> (index)].first;
    value = points[static_cast<size_t> (index)].second;
    return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // Points are appended without sorting or merging, so the index is the old count; the third
    // point added gets index 2.
    index = getPointCount();
    points.emplace_back (sampleOffset, value);
    return kResultOk;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
{
    if (index < 0 || index >= getParameterCount())
        return nullptr;

    // Returns the pointer held by the IPtr without adding a reference for the caller.
    return queues[static_cast<size_t> (index)];
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    // An existing queue for the id is reused, so repeated ids share one queue; a new id's queue
    // goes at the end.
    for (size_t i = 0; i < queues.size(); ++i)
    {
        if (queues[i]->getParameterId() == id)
        {
            index = static_cast<int32> (i);
            return queues[i];
        }
    }

    index = getParameterCount();
    queues.push_back (owned (new ParamValueQueue (id)));
    return queues.back();
}

void ParameterChanges::set (Vst::ParamID id, Vst::ParamValue normalisedValue, int32 sampleOffset)
{
    int32 queueIndex = 0;
    int32 pointIndex = 0;
    // The interface calls need the index out-parameters, but their values are not used here.
    addParameterData (id, queueIndex)->addPoint (sampleOffset, normalisedValue, pointIndex);
}

} // namespace testhost
