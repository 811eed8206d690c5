// The model and tag editor.
#pragma once

class ModelEditor
{
public:
    virtual ~ModelEditor() = default;
    // Registers the editor's user vars, commands and lists.
    void Register() {}
};

extern ModelEditor* g_modelEditor;
