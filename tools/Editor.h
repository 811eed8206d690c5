// The level editor.
#pragma once

class Editor
{
public:
    virtual ~Editor() = default;
    // Registers the editor's user vars, commands and lists.
    void Register() {}
};

extern Editor* g_editor;
