/*
 * Plays samples, Ogg Vorbis streams and externally supplied PCM on a fixed array of OpenAL sources
 * that callers address by index. Init opens the device and context, creates the sources and binds
 * the decoder, and has to succeed before anything can play. PlayStream and AddExternalStreamData
 * queue buffers on a source; Update then has to run regularly to take played buffers off, refill
 * them from the decoder and restart sources that ran dry. Stopping a stream hands its buffers to
 * m_freeBuffers, where later streams find them. Source::streamOffset is the read position in the
 * file for Ogg streams, but the bytes already played and unqueued for external ones.
 */
#include "sound/OpenALDriver.h"

#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "sound/SoundSystem.h"
#include "sound/WavFormat.h"

#include <AL/al.h>
#include <AL/alc.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <dlfcn.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

// Init reads this when it loads the decoder, so a changed name has an effect only if it is set
// before Init.
const char* OpenALDriver::s_vorbisLibrary = "libvorbisfile.so.3";

// The decoder's entry points, bound from the library at start-up.
struct OpenALDriver::Vorbis
{
    void* module = nullptr;
    // decltype takes just the type of each library function, so the header keeps the pointers in
    // step with the real signatures without linking against the library.
    decltype(&::ov_open_callbacks) open = nullptr;
    decltype(&::ov_info) info = nullptr;
    decltype(&::ov_read) read = nullptr;
    decltype(&::ov_pcm_seek) pcmSeek = nullptr;
    decltype(&::ov_clear) clear = nullptr;

    // The function pointers are dead once the module closes, so open decoders have to go through
    // CloseDecoder before m_vorbis is reset.
    ~Vorbis()
    {
        if (module)
            dlclose(module);
    }
};

namespace
{
// Reads and thereby clears the pending OpenAL error, and logs it with the name of the call site.
// OpenAL keeps the first error until it is read, so a check left out would make a later, innocent
// call site report it.
void CheckAL(const char* name)
{
    const char* code = nullptr;
    switch (alGetError())
    {
    case AL_INVALID_NAME: code = "AL_INVALID_NAME"; break;
    case AL_INVALID_ENUM: code = "AL_INVALID_ENUM"; break;
    case AL_INVALID_VALUE: code = "AL_INVALID_VALUE"; break;
    case AL_INVALID_OPERATION: code = "AL_INVALID_OPERATION"; break;
    case AL_OUT_OF_MEMORY: code = "AL_OUT_OF_MEMORY"; break;
    default: return;
    }
    LogDeveloper(FormatString("%s - %s\n", code, name));
}

// The decoder reads the Ogg file held in memory through these, with the read position in the source.
size_t ReadCallback(void* destination, size_t size, size_t count, void* datasource)
{
    auto* source = static_cast<OpenALDriver::Source*>(datasource);
    if (!destination || !source || !source->streamData || source->streamOffset < 0 ||
        source->streamOffset >= source->streamData->size)
        return 0;
    size_t n = size * count;
    n = std::min(n, size_t(source->streamData->size - source->streamOffset));
    std::memcpy(destination, source->streamData->data + source->streamOffset, n);
    source->streamOffset += int32_t(n);
    return n;
}

// Moves the read position as fseek would: for a file of 1000 bytes, SEEK_END with -10 gives 990. A
// target before the start fails and leaves the position alone. One past the end is accepted, and
// ReadCallback then reports the end of the file.
int SeekCallback(void* datasource, ogg_int64_t offset, int whence)
{
    auto* source = static_cast<OpenALDriver::Source*>(datasource);
    if (!source || !source->streamData)
        return -1;
    const auto low = int32_t(offset);
    int64_t at = source->streamOffset;
    if (whence == SEEK_SET)
        at = low;
    else if (whence == SEEK_CUR)
        at += low;
    else if (whence == SEEK_END)
        at = int64_t(source->streamData->size) + low;
    if (at < 0)
        return -1;
    source->streamOffset = int32_t(std::min<int64_t>(at, INT32_MAX));
    return 0;
}

// There is nothing to release, since the bytes belong to whoever created the StreamData; ov_clear
// calls this while closing.
int CloseCallback(void* datasource)
{
    auto* source = static_cast<OpenALDriver::Source*>(datasource);
    return source && source->streamData ? 0 : -1;
}

long TellCallback(void* datasource)
{
    auto* source = static_cast<OpenALDriver::Source*>(datasource);
    return source && source->streamData ? source->streamOffset : 0;
}

// Relative to the local player (the empty position when there is none), folded in front of the
// listener: nothing sounds from behind and close y distances count as none.
void ToOpenAL(const WorldPos3& position, const WorldPos3& reference, float out[3])
{
    // A sound without a cell keeps a zero offset and so lands where the listener is. With no
    // reference cell, the raw coordinates serve as the offset.
    Vec3 d(0.0f, 0.0f, 0.0f);
    if (position.cell != -1 && reference.cell != -1)
        d = WorldPos3::Difference(reference, position);
    else if (position.cell != -1)
        d = Vec3(position.x, position.y, position.z);
    // World z becomes OpenAL's up axis and world y its depth. An offset of (3, 5, 2) gives (3, 2,
    // -16), since 5 is within kNearDistance, while a y of 40 or -40 gives a depth of -40.
    out[0] = d.x;
    out[1] = d.z;
    out[2] = -std::max(std::fabs(d.y), OpenALDriver::kNearDistance);
}
} // namespace

OpenALDriver::OpenALDriver() = default;

// Also cleans up after an Init that failed half way, because Shutdown tests what was really
// created.
OpenALDriver::~OpenALDriver()
{
    Shutdown();
}

bool OpenALDriver::Init()
{
    // A setting outside 0 to 2, or no variable system at all, means the first order. In these
    // lists nullptr asks alcOpenDevice for the default device, so choice 1 tries DirectSound, then
    // MMSYSTEM, then the default.
    int choice = g_userVarSystem ? g_userVarSystem->GetInt("s_soundDevice") : 0;
    if (choice < 0 || choice > 2)
        choice = 0;
    // The named devices exist on some platforms only; the default device ends every list.
    static const std::vector<const char*> kOrders[] = {
        {nullptr, "DirectSound", "MMSYSTEM", nullptr}, {"DirectSound", "MMSYSTEM", nullptr}, {"MMSYSTEM", nullptr}};
    ALCdevice* device = nullptr;
    for (const char* name : kOrders[choice])
    {
        device = alcOpenDevice(name);
        if (device)
            break;
    }
    if (!device)
    {
        PrintError("Failed to open sound device!\n");
        return false;
    }
    // Stored before the remaining steps, so that Shutdown can close the device if one of them
    // fails. The context is handled the same way.
    m_device = device;
    const ALCchar* specifier = alcGetString(device, ALC_DEVICE_SPECIFIER);
    m_deviceName = specifier ? specifier : "";
    LogPrint(FormatString("Opened %s Device\n", m_deviceName.c_str()));

    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context)
    {
        PrintError("Failed to create sound context!\n");
        return false;
    }
    m_context = context;
    if (!alcMakeContextCurrent(context))
    {
        PrintError("Failed to make sound context current!\n");
        return false;
    }

    // Clears any old error, so that the first check in the probe sees only its own alGenSources.
    alGetError();
    std::vector<ALuint> probe;
    // The number of sources the device can give is found by creating them one at a time until one
    // fails or kMaxProbedSources is reached. The probed sources are deleted again below, before
    // the ones to be kept are made.
    while (int(probe.size()) < kMaxProbedSources)
    {
        ALuint name = 0;
        alGenSources(1, &name);
        if (alGetError() != AL_NO_ERROR)
            break;
        probe.push_back(name);
    }
    if (!probe.empty())
    {
        alDeleteSources(ALsizei(probe.size()), probe.data());
        if (alGetError() != AL_NO_ERROR)
        {
            // alDeleteSources deletes nothing if one name in the list is bad, so after an error
            // each name is tried by itself.
            for (ALuint name : probe)
                alDeleteSources(1, &name);
        }
    }
    CheckAL("getMaxNumSources");
    if (probe.empty())
    {
        PrintError("No sound sources available!\n");
        return false;
    }
    const int maxChannels = g_soundSystem ? g_soundSystem->GetMaxChannels() : kMaxProbedSources;
    // The device's limit wins over the number asked for: with 32 sources probed and 64 channels
    // wanted, 32 are used.
    m_sourceCount = std::min(int(probe.size()), std::max(maxChannels, kMinSoundChannels));
    alGetError();
    // An open decoder holds a pointer to its Source as its data source, so this vector must not be
    // resized while a stream is open.
    m_sources.assign(size_t(m_sourceCount), Source());
    for (Source& source : m_sources)
    {
        ALuint name = 0;
        alGenSources(1, &name);
        source.name = name;
    }
    if (alGetError() != AL_NO_ERROR)
    {
        PrintError("Failed to make sound sources!\n");
        return false;
    }
    LogPrint(FormatString("Using %d sound sources\n", m_sourceCount));

    // Kept in a local until all five functions are found. On a failure the local's destructor
    // closes the library again and m_vorbis stays null.
    auto vorbis = std::make_unique<Vorbis>();
    vorbis->module = dlopen(s_vorbisLibrary, RTLD_NOW | RTLD_LOCAL);
    if (vorbis->module)
    {
        vorbis->clear = reinterpret_cast<decltype(vorbis->clear)>(dlsym(vorbis->module, "ov_clear"));
        vorbis->read = reinterpret_cast<decltype(vorbis->read)>(dlsym(vorbis->module, "ov_read"));
        vorbis->info = reinterpret_cast<decltype(vorbis->info)>(dlsym(vorbis->module, "ov_info"));
        vorbis->open = reinterpret_cast<decltype(vorbis->open)>(dlsym(vorbis->module, "ov_open_callbacks"));
        vorbis->pcmSeek = reinterpret_cast<decltype(vorbis->pcmSeek)>(dlsym(vorbis->module, "ov_pcm_seek"));
    }
    if (!vorbis->module || !vorbis->clear || !vorbis->read || !vorbis->info || !vorbis->open || !vorbis->pcmSeek)
    {
        PrintError("Failed to open vorbis/ogg dll!\n");
        return false;
    }
    m_vorbis = std::move(vorbis);
    m_decodeBuffer.assign(kDecodeBufferSize, 0);
    return true;
}

// Takes things down in the order of their dependence: streams and decoders while the library and
// context still exist, then buffers and sources, then the library, the context and last the
// device. A second call finds empty lists and null pointers and does nothing.
void OpenALDriver::Shutdown()
{
    for (Source& source : m_sources)
    {
        // vorbisFile is tested as well because PlayStream can leave a decoder open without
        // starting the stream, as it does for a file with more than two channels.
        if (source.streaming || source.vorbisFile)
        {
            StopGenericStream(source);
            CloseDecoder(source);
        }
    }
    if (m_context)
    {
        for (uint32_t buffer : m_freeBuffers)
            alDeleteBuffers(1, &buffer);
        for (Source& source : m_sources)
            alDeleteSources(1, &source.name);
    }
    m_freeBuffers.clear();
    m_sources.clear();
    m_sourceCount = 0;
    m_vorbis.reset();
    if (m_context)
    {
        // A context must not be current when it is destroyed.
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

// Gives null for an index out of range, and for any index before Init or after Shutdown, when the
// count is 0. Callers rely on this as their only handle check.
OpenALDriver::Source* OpenALDriver::At(int handle)
{
    return handle >= 0 && handle < m_sourceCount ? &m_sources[size_t(handle)] : nullptr;
}

int32_t OpenALDriver::GetNumPlaying()
{
    int n = 0;
    for (int i = 0; i < m_sourceCount; ++i)
        n += IsPlaying(i);
    return n;
}

void OpenALDriver::SetMasterVolume(float volume)
{
    alListenerf(AL_GAIN, volume);
    CheckAL("setMasterVolume");
}

// Stores the reference that SetSoundPosition measures from. Sources placed earlier stay where they
// are, so after the listener moves their positions have to be set again.
void OpenALDriver::SetListenerPosition(const WorldPos3& position)
{
    m_reference = position;
    float at[3];
    // Measured against itself, the listener has no offset and lands at (0, 0, -16). Since ToOpenAL
    // gives depths of -16 or less, sounds are level with the listener or in front of it.
    ToOpenAL(position, position, at);
    alListener3f(AL_POSITION, at[0], at[1], at[2]);
    CheckAL("setListenerPosition1");
    // The first three numbers are the facing direction, along negative z, and the last three the
    // up direction, along y. Both match the axes ToOpenAL produces.
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    CheckAL("setListenerPosition2");
}

void OpenALDriver::SetSoundPosition(int handle, const WorldPos3& position)
{
    Source* source = At(handle);
    if (!source)
        return;
    float at[3];
    ToOpenAL(position, m_reference, at);
    alSource3f(source->name, AL_POSITION, at[0], at[1], at[2]);
    CheckAL("setSoundPosition");
}

void OpenALDriver::SetVolume(int handle, float volume)
{
    if (Source* source = At(handle))
    {
        // OpenAL rejects a negative gain and would keep the old one, so a negative volume becomes
        // silence.
        alSourcef(source->name, AL_GAIN, std::max(volume, 0.0f));
        CheckAL("setVolume");
    }
}

void OpenALDriver::SetMinMaxDistance(int handle, float minDistance, float maxDistance)
{
    (void)maxDistance;
    if (Source* source = At(handle))
    {
        // The reference distance is where attenuation begins in OpenAL's default model; a
        // minDistance of 10 sets it to 20. The maximum distance has no effect here.
        alSourcef(source->name, AL_REFERENCE_DISTANCE, 2.0f * minDistance);
        CheckAL("setMinMaxDistance");
    }
}

void OpenALDriver::SetPitch(int handle, int sampleRate, float pitch)
{
    (void)sampleRate;
    if (Source* source = At(handle))
    {
        alSourcef(source->name, AL_PITCH, pitch);
        CheckAL("setPitch");
    }
}

// A stream can stop for a moment when its queue runs dry, so the source's state alone isn't
// enough. A looping stream counts as playing until it is stopped, and another one as long as
// buffers are queued, because Update will restart it.
bool OpenALDriver::IsPlaying(int handle)
{
    Source* source = At(handle);
    if (!source)
        return false;
    ALint state = 0;
    alGetSourcei(source->name, AL_SOURCE_STATE, &state);
    CheckAL("isPlaying1");
    if (state == AL_PLAYING)
        return true;
    if (!source->streaming)
        return false;
    if (source->streamLooping)
        return true;
    ALint queued = 0;
    alGetSourcei(source->name, AL_BUFFERS_QUEUED, &queued);
    CheckAL("isPlaying2");
    return queued > 0;
}

void OpenALDriver::SetSoundLooping(int handle, bool loop)
{
    if (Source* source = At(handle))
    {
        alSourcei(source->name, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        CheckAL("setSoundLooping");
    }
}

void OpenALDriver::SetStreamLooping(int handle, StreamData* streamData, bool loop)
{
    (void)streamData;
    if (Source* source = At(handle))
    {
        // OpenAL's own looping would repeat the queued buffers and never report them as processed,
        // so Update would have nothing to refill. The flag makes Update rewind the decoder at the
        // end of the file instead.
        alSourcei(source->name, AL_LOOPING, AL_FALSE);
        CheckAL("setStreamLooping");
        source->streamLooping = loop;
    }
}

void OpenALDriver::StopSound(int handle)
{
    if (Source* source = At(handle))
    {
        // The source is stopped first because OpenAL refuses to change the buffer of a playing
        // one. Detaching the buffer then lets FreeSound delete it, which fails while a source
        // still uses it.
        alSourceStop(source->name);
        CheckAL("stopSound1");
        alSourcei(source->name, AL_BUFFER, 0);
        CheckAL("stopSound2");
    }
}

void OpenALDriver::PlaySound(int handle, uint32_t buffer)
{
    if (Source* source = At(handle))
    {
        alSourcei(source->name, AL_BUFFER, ALint(buffer));
        CheckAL("playSoundEnd1");
        alSourcePlay(source->name);
        CheckAL("playSoundEnd2");
        // Keeps Update away from this source, which plays a single buffer and needs no refilling.
        source->streaming = false;
    }
}

// Takes the samples from info alone and returns 0 for a failure, which FreeSound accepts. Only 8
// and 16 bit mono and stereo have a format; anything else leaves it at 0 and is refused.
uint32_t OpenALDriver::LoadSoundFromMemory(const std::string& name, const char* data, int size, const WavInfo& info)
{
    (void)data;
    (void)size;
    ALenum format = 0;
    if (info.channels == 1 && info.bitsPerSample == 8)
        format = AL_FORMAT_MONO8;
    else if (info.channels == 1 && info.bitsPerSample == 16)
        format = AL_FORMAT_MONO16;
    else if (info.channels == 2 && info.bitsPerSample == 8)
        format = AL_FORMAT_STEREO8;
    else if (info.channels == 2 && info.bitsPerSample == 16)
        format = AL_FORMAT_STEREO16;
    if (!format || !info.samples)
    {
        PrintError(FormatString("Invalid sound format in %s (channels - %d, bits - %d)\n", name.c_str(),
                                info.channels, info.bitsPerSample));
        return 0;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    CheckAL("loadSoundFromMemory1");
    if (!buffer)
        return 0;
    // The size is in bytes: 1000 samples of 16 bits make 2000. OpenAL copies the samples, so they
    // needn't outlive this call.
    alBufferData(buffer, format, info.samples, ALsizei(info.bitsPerSample / 8 * info.sampleCount), info.sampleRate);
    CheckAL("loadSoundFromMemory2");
    return buffer;
}

void OpenALDriver::FreeSound(uint32_t buffer)
{
    // After Shutdown the context is null and a late call does nothing.
    if (!buffer || !m_context)
        return;
    alDeleteBuffers(1, &buffer);
    CheckAL("freeSound");
}

// Only the pointer is stored, so the bytes have to stay in place until FreeStreamData; the record
// doesn't own them.
StreamData* OpenALDriver::CreateStreamData(const char* data, int size)
{
    auto* record = new StreamData;
    record->data = data;
    record->size = size;
    return record;
}

void OpenALDriver::FreeStreamData(StreamData* streamData)
{
    // A source still reading it lets go first.
    for (Source& source : m_sources)
    {
        // The decoder's callbacks read through this pointer, so deleting the record under an open
        // stream would leave them reading freed memory.
        if (source.streamData == streamData)
        {
            StopGenericStream(source);
            CloseDecoder(source);
        }
    }
    delete streamData;
}

// Nothing is bound ahead of time: the source's index itself becomes the handle, and PlaySound
// attaches the buffer. PrepareStream works the same way with PlayStream.
int OpenALDriver::PrepareSound(int source, uint32_t buffer)
{
    (void)buffer;
    return At(source) ? source : -1;
}

int OpenALDriver::PrepareStream(int source, StreamData* streamData)
{
    (void)streamData;
    return At(source) ? source : -1;
}

bool OpenALDriver::PauseSound(int handle)
{
    if (Source* source = At(handle))
        alSourcePause(source->name);
    return true;
}

bool OpenALDriver::ResumeSound(int handle)
{
    // alSourcePlay continues a paused source where it stopped, but starts one that is already
    // playing from the beginning.
    if (Source* source = At(handle))
        alSourcePlay(source->name);
    return true;
}

// The first two sources are kept for music and the others are shared by the remaining types. With
// 32 sources, music gets 0 and 1 and the rest get 30 starting at 2; with a single source, music
// gets it and the rest get a count of 0.
void OpenALDriver::GetSourceRange(SoundChannelType type, int& first, int& count)
{
    switch (type)
    {
    case SoundChannelType::Sample:
    case SoundChannelType::StereoSample:
    case SoundChannelType::Stream:
    case SoundChannelType::DialogStream:
        first = 2;
        count = std::max(m_sourceCount - 2, 0);
        return;
    case SoundChannelType::Music:
        first = 0;
        count = std::min(m_sourceCount, 2);
        return;
    }
    first = 0;
    count = 0;
}

// StereoSample and Music are left out; OpenAL doesn't place two-channel buffers in space.
bool OpenALDriver::IsPositional(SoundChannelType type)
{
    return type == SoundChannelType::Sample || type == SoundChannelType::Stream ||
           type == SoundChannelType::DialogStream;
}

// ---------------------------------------------------------------------------------------------
// Streams

uint32_t OpenALDriver::GetFreeStreamBuffer()
{
    if (!m_freeBuffers.empty())
    {
        const uint32_t buffer = m_freeBuffers.front();
        m_freeBuffers.pop_front();
        return buffer;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    CheckAL("getFreeStreamBuffer");
    return buffer;
}

// One ov_read call usually returns far less than asked for, so it is repeated until the block is
// full. The arguments 2 and 1 ask for signed 16 bit samples, matching the MONO16 and STEREO16
// formats. The end of the file and a decoder error both end the block early, and the bytes so far
// are returned.
int OpenALDriver::ReadOgg(OggVorbis_File* file, char* buffer, int size)
{
    const int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
    int done = 0;
    while (done < size)
    {
        int section = 0;
        const long n = m_vorbis->read(file, buffer + done, size - done, bigEndian, 2, 1, &section);
        if (n <= 0)
            break;
        done += int(n);
    }
    return done;
}

void OpenALDriver::CloseDecoder(Source& source)
{
    if (source.vorbisFile)
    {
        // A null vorbisFile means closed, so calling this again is harmless.
        if (m_vorbis)
            m_vorbis->clear(source.vorbisFile);
        source.vorbisFile = nullptr; // its storage stays with the channel for the next stream
    }
}

void OpenALDriver::PlayStream(int handle, StreamData* streamData, int startOffset)
{
    Source* source = At(handle);
    if (!source || !m_vorbis)
        return;
    // The previous stream's decoder has to be cleared before its storage is opened again below.
    CloseDecoder(*source);
    source->format = 0;
    // Opening already reads through the callbacks, so position and data must be set before it. A
    // format of 0 keeps Update from decoding if one of the early returns is taken.
    source->streamOffset = 0;
    source->streamData = streamData;
    alSourcei(source->name, AL_BUFFER, 0);
    CheckAL("playStreamEnd1");

    const ov_callbacks callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};
    // One decoder's storage per channel, made by its first stream and reused by the next ones.
    if (m_decoders.size() < m_sources.size())
        m_decoders.resize(m_sources.size());
    // Held by pointer, so that growing the vector doesn't move an open decoder, whose parts point
    // at each other.
    std::unique_ptr<OggVorbis_File>& storage = m_decoders[size_t(handle)];
    if (!storage)
        storage = std::make_unique<OggVorbis_File>();
    OggVorbis_File* file = storage.get();
    if (m_vorbis->open(source, file, nullptr, 0, callbacks) != 0)
        return; // a file the decoder rejects plays nothing
    source->vorbisFile = file;
    const vorbis_info* info = m_vorbis->info(file, -1);
    if (!info || (info->channels != 1 && info->channels != 2))
        return;
    source->format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    source->streamRate = int32_t(info->rate);

    ALint processed = 0;
    alGetSourcei(source->name, AL_BUFFERS_PROCESSED, &processed);
    CheckAL("playStreamEnd2");
    // The offset is a byte position in the Ogg data, not a time or sample number. It is set after
    // opening, which moves the position itself, so that the following reads continue from here.
    if (startOffset != 0)
        source->streamOffset = startOffset;

    // Each block is 44100 bytes, a quarter second of 44.1 kHz stereo. A short file queues fewer:
    // 60000 decoded bytes fill one block of 44100 and one of 15900, and the other two buffers just
    // wait in their slots until the stream is stopped.
    for (int i = 0; i < kStartBlocks; ++i)
    {
        const uint32_t buffer = GetFreeStreamBuffer();
        source->streamBuffers[i] = buffer;
        if (!buffer)
            continue;
        const int bytes = ReadOgg(file, m_decodeBuffer.data(), kDecodeBufferSize);
        if (bytes <= 0)
            continue;
        alBufferData(buffer, source->format, m_decodeBuffer.data(), bytes, source->streamRate);
        CheckAL("playStreamEnd3");
        ALuint name = buffer;
        alSourceQueueBuffers(source->name, 1, &name);
        CheckAL("playStreamEnd4");
    }
    alSourcePlay(source->name);
    CheckAL("playStreamEnd5");
    // Set last, so that Update takes up the source only once its first blocks are queued.
    source->streaming = true;
}

// Needs to run before the queued blocks are used up, or the sound breaks off until the next call.
// Sources playing plain samples are passed over.
void OpenALDriver::Update()
{
    for (Source& source : m_sources)
    {
        if (!source.streaming)
            continue;
        // A source with stream data is refilled from its decoder; one without it, but with a
        // format, is an external stream whose owner supplies the samples.
        if (source.streamData && source.vorbisFile && source.format)
        {
            ALint processed = 0;
            alGetSourcei(source.name, AL_BUFFERS_PROCESSED, &processed);
            CheckAL("update1");
            for (ALint i = 0; i < processed; ++i)
            {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(source.name, 1, &buffer);
                CheckAL("update2");
                if (!buffer)
                    continue;
                int bytes = ReadOgg(source.vorbisFile, m_decodeBuffer.data(), kDecodeBufferSize);
                // No bytes at all means the file has ended. A looping stream goes back to the
                // first sample and fills the same buffer, so the queue doesn't shrink.
                if (bytes == 0 && source.streamLooping)
                {
                    m_vorbis->pcmSeek(source.vorbisFile, 0);
                    bytes = ReadOgg(source.vorbisFile, m_decodeBuffer.data(), kDecodeBufferSize);
                }
                // With nothing left to decode the buffer stays off the queue but keeps its slot,
                // so StopGenericStream can still return it. The queue then empties, which is how
                // IsPlaying sees the end of the stream.
                if (bytes > 0)
                {
                    alBufferData(buffer, source.format, m_decodeBuffer.data(), bytes, source.streamRate);
                    CheckAL("update3");
                    alSourceQueueBuffers(source.name, 1, &buffer);
                    CheckAL("update4");
                }
            }
        }
        else if (!source.streamData && source.format)
            ReleasePlayedExternalBuffers(source);
        ALint state = 0;
        alGetSourcei(source.name, AL_SOURCE_STATE, &state);
        CheckAL("update5");
        // A source that played all its buffers stops by itself, and queuing more doesn't start it
        // again.
        if (state != AL_PLAYING)
        {
            ALint queued = 0;
            alGetSourcei(source.name, AL_BUFFERS_QUEUED, &queued);
            CheckAL("update6");
            if (queued > 0)
            {
                alSourcePlay(source.name);
                CheckAL("update7");
            }
        }
    }
}

// An external stream's played buffers leave the queue (their time counts into the position) and free
// their slots, so that a source which ran dry restarts with the unplayed buffers only.
void OpenALDriver::ReleasePlayedExternalBuffers(Source& source)
{
    ALint processed = 0;
    alGetSourcei(source.name, AL_BUFFERS_PROCESSED, &processed);
    CheckAL("releasePlayedExternalBuffers1");
    for (ALint i = 0; i < processed; ++i)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source.name, 1, &buffer);
        CheckAL("releasePlayedExternalBuffers2");
        if (!buffer)
            continue;
        ALint bytes = 0;
        alGetBufferi(buffer, AL_SIZE, &bytes);
        // Played bytes have to be counted here because AL_SEC_OFFSET covers only buffers still in
        // the queue. 8820 bytes of 44.1 kHz stereo add 0.05 seconds.
        source.streamOffset += bytes;
        for (uint32_t& slot : source.streamBuffers)
        {
            if (slot == buffer)
            {
                // The buffer moves from the slot to the free list, so it is never in both and
                // can't be handed out twice.
                slot = 0;
                m_freeBuffers.push_back(buffer);
                break;
            }
        }
    }
}

void OpenALDriver::StopGenericStream(Source& source)
{
    // Stopping marks the queued buffers as processed, which is what allows the loop below to
    // unqueue them.
    alSourceStop(source.name);
    CheckAL("stopGenericStream1");
    ALint processed = 0;
    alGetSourcei(source.name, AL_BUFFERS_PROCESSED, &processed);
    CheckAL("stopGenericStream2");
    for (ALint i = 0; i < processed; ++i)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source.name, 1, &buffer);
        CheckAL("stopGenericStream3");
    }
    ALint queued = 0;
    alGetSourcei(source.name, AL_BUFFERS_QUEUED, &queued);
    if (queued > 0)
        PrintWarning("Sound buffer still queued even after stopped\n");
    alSourcei(source.name, AL_BUFFER, 0);
    CheckAL("stopGenericStream6");
    // The slots, not the queue, say which buffers the source holds. This also recovers those that
    // Update took off at the end of a file.
    for (uint32_t& buffer : source.streamBuffers)
    {
        if (buffer)
            m_freeBuffers.push_back(buffer);
        buffer = 0;
    }
    // streamOffset and format keep their values, and the decoder stays open until CloseDecoder.
    source.streaming = false;
    source.streamLooping = false;
    source.streamData = nullptr;
}

void OpenALDriver::StopStream(int handle, StreamData* streamData)
{
    (void)streamData;
    if (Source* source = At(handle))
    {
        StopGenericStream(*source);
        CloseDecoder(*source);
    }
}

// For an Ogg stream this runs ahead of what is heard, since the decoder has already read the data
// for the queued blocks.
int32_t OpenALDriver::GetStreamReadOffset(int handle)
{
    Source* source = At(handle);
    return source ? source->streamOffset : 0;
}

int OpenALDriver::OpenExternalStream(int source, int channels, int sampleRate)
{
    Source* s = At(source);
    if (!s)
        return -1;
    // A channel count other than 1 or 2 gives 0, and the source then accepts no data although the
    // handle is returned.
    s->format = channels == 1 ? AL_FORMAT_MONO16 : channels == 2 ? AL_FORMAT_STEREO16 : 0;
    s->streamOffset = 0;
    s->streamData = nullptr;
    // The slots are cleared without freeing their buffers, so the source's earlier stream has to
    // be stopped first.
    std::fill(std::begin(s->streamBuffers), std::end(s->streamBuffers), 0u);
    s->streamRate = sampleRate;
    return source;
}

// There is room if one of the 64 slots is empty or a queued buffer has been played and can be
// reused.
bool OpenALDriver::CanAddExternalStreamData(int handle)
{
    Source* source = At(handle);
    if (!source || !source->format)
        return false;
    for (uint32_t buffer : source->streamBuffers)
    {
        if (!buffer)
            return true;
    }
    ALint processed = 0;
    alGetSourcei(source->name, AL_BUFFERS_PROCESSED, &processed);
    CheckAL("canAddExternalStreamData");
    return processed > 0;
}

// Queues the whole block and returns frameCount, or takes none of it and returns 0, in which case
// the caller can offer it again later.
int32_t OpenALDriver::AddExternalStreamData(int handle, const int16_t* samples, int frameCount)
{
    Source* source = At(handle);
    if (!source || frameCount <= 0 || !source->format || !samples)
        return 0;
    ALuint buffer = 0;
    for (uint32_t& slot : source->streamBuffers)
    {
        if (!slot)
        {
            slot = GetFreeStreamBuffer();
            buffer = slot;
            break;
        }
    }
    if (!buffer)
    {
        ALint processed = 0;
        alGetSourcei(source->name, AL_BUFFERS_PROCESSED, &processed);
        CheckAL("addExternalStreamData1");
        if (processed > 0)
        {
            // The reused buffer keeps its slot. Its old size has to be read before alBufferData
            // replaces the contents, to count the time it played.
            alSourceUnqueueBuffers(source->name, 1, &buffer);
            CheckAL("addExternalStreamData2");
            ALint bytes = 0;
            alGetBufferi(buffer, AL_SIZE, &bytes);
            source->streamOffset += bytes;
        }
    }
    if (!buffer)
        return 0;
    const int frameBytes = source->format == AL_FORMAT_STEREO16 ? 4 : 2;
    // A frame is one 16 bit sample per channel, so 441 stereo frames make 1764 bytes.
    alBufferData(buffer, source->format, samples, frameCount * frameBytes, source->streamRate);
    CheckAL("addExternalStreamData3");
    alSourceQueueBuffers(source->name, 1, &buffer);
    CheckAL("addExternalStreamData4");
    // Only the first block starts the source; if it runs dry later, Update restarts it.
    if (!source->streaming)
    {
        alSourcePlay(source->name);
        CheckAL("addExternalStreamData5");
        source->streaming = true;
    }
    return frameCount;
}

// Adds the time within the current queue to the time of the buffers already taken off. At 44.1 kHz
// stereo a second is 176400 bytes, so a streamOffset of 352800 and a queue offset of 0.25 give
// 2.25 seconds.
float OpenALDriver::GetExternalStreamPosition(int handle)
{
    Source* source = At(handle);
    if (!source || !source->streamRate)
        return 0.0f;
    ALfloat offset = 0.0f;
    alGetSourcef(source->name, AL_SEC_OFFSET, &offset);
    const int frameBytes = source->format == AL_FORMAT_STEREO16 ? 4 : 2;
    return offset + float(source->streamOffset) / float(source->streamRate * frameBytes);
}

void OpenALDriver::StopExternalStream(int handle)
{
    // An external stream has no decoder, so unlike StopStream nothing else needs closing.
    if (Source* source = At(handle))
        StopGenericStream(*source);
}
