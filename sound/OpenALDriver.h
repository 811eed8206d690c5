// The OpenAL sound device and context.
#pragma once

#include "sound/SoundDriver.h"

class OpenALDriver : public SoundDriver
{
public:
    ~OpenALDriver() override;
    bool Startup() override;
    void Shutdown() override;
    std::string DeviceName() const override { return m_deviceName; }

private:
    void* m_device = nullptr;  // ALCdevice
    void* m_context = nullptr; // ALCcontext
    std::string m_deviceName;
};
