#pragma once

#include "VelkorinAudioProcessor.h"
#include "VelkorinEditor.h"

#include <functional>
#include <memory>

// The editor in the states worth showing: each scene publishes a reading and
// a history the way the analyser does, then lets the editor tick as its
// timer would.
struct EditorScene
{
    const char* name;
    bool english;
    std::function<void (VelkorinAudioProcessor&, VelkorinEditor&)> play;
};

const std::vector<EditorScene>& editorScenes();

// A processor and its editor in a scene's language, with the scene played.
struct StagedEditor
{
    explicit StagedEditor (const EditorScene& scene);

    VelkorinAudioProcessor processor;
    std::unique_ptr<VelkorinEditor> editor;
};

// The whole editor, buttons included, drawn by the software renderer.
juce::Image renderEditor (VelkorinEditor& editor);
