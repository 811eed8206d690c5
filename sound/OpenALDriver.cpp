#include "sound/OpenALDriver.h"

#include "core/LogSystem.h"
#include "core/Strings.h"

#include <AL/al.h>
#include <AL/alc.h>

OpenALDriver::~OpenALDriver()
{
    Shutdown();
}

bool OpenALDriver::Startup()
{
    if (m_device)
        return true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
    {
        PrintError("Could not open the sound device\n");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context))
    {
        PrintError("Could not create the sound context\n");
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    m_device = device;
    m_context = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    m_deviceName = name ? name : "";
    LogDeveloper(FormatString("Sound device: %s\n", m_deviceName.c_str()));
    return true;
}

void OpenALDriver::Shutdown()
{
    if (m_context)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(m_context));
        m_context = nullptr;
    }
    if (m_device)
    {
        alcCloseDevice(static_cast<ALCdevice*>(m_device));
        m_device = nullptr;
    }
}
