/*
 * Returns a fragment assembly to its empty state, at construction and on each Reset, and can log
 * when saved fragments are dropped.
 */
#include "core/FragmentBuffer.h"

#include "core/LogSystem.h"
#include "core/UserVarSystem.h"

FragmentBuffer::FragmentBuffer()
{
    Reset();
}

void FragmentBuffer::Reset()
{
    message.Reset();
    fragmentId = -1;
    nextStart = 0;
    complete = false;
    ClearSavedFragments();
}

void FragmentBuffer::ClearSavedFragments()
{
    // An empty list logs nothing, so the Reset run by the constructor stays silent.
    if (!savedFragments.empty() && g_userVarSystem)
    {
        const UserVar* print = g_userVarSystem->Find("n_printFragments");
        if (print && print->GetInt() != 0)
        {
            if (g_logSystem)
            {
                g_logSystem->Print("Frag cleared\n");
            }
            else
            {
                LogPrint("Frag cleared\n");
            }
        }
    }
    savedFragments.clear(); // frees each saved fragment; the list keeps its storage
}
