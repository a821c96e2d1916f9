// The system volume on the channel "torvane/system_volume": "get" is answered on
// "torvane/system_volume/reply" with the master volume (0 to 1); "set:<0 to 1>" sets it.
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "torvane_plugins.h"

namespace {

// The default output's volume control; null without an output device.
IAudioEndpointVolume* endpointVolume() {
  // COM must already be initialised on this thread. The enumerator and the device are released
  // here, while the returned volume control belongs to the caller, who must release it. If
  // Activate fails, volume stays null and so does the result.
  IMMDeviceEnumerator* enumerator = nullptr;
  if (FAILED(
          ::CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, IID_PPV_ARGS(&enumerator))))
    return nullptr;
  IMMDevice* device = nullptr;
  IAudioEndpointVolume* volume = nullptr;
  if (SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device))) {
    device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&volume));
    device->Release();
  }
  enumerator->Release();
  return volume;
}

// Fetches the control anew for each message, so a change of the default output device takes effect
// with the next request. Without a device, no reply is sent.
void handle(TorvaneMessenger* messenger, const char*, const uint8_t* data, size_t size, void*) {
  const std::string request(reinterpret_cast<const char*>(data), size);
  IAudioEndpointVolume* volume = endpointVolume();
  if (volume == nullptr) return;
  if (request == "get") {
    float level = 0;
    if (SUCCEEDED(volume->GetMasterVolumeLevelScalar(&level))) {
      char reply[32];
      // A level of one half is sent as the five characters 0.500; the length leaves out the
      // terminating null.
      const int length = std::snprintf(reply, sizeof(reply), "%.3f", level);
      TorvaneMessengerSend(messenger, "torvane/system_volume/reply", reinterpret_cast<const uint8_t*>(reply),
                           static_cast<size_t>(length));
    }
  } else if (request.rfind("set:", 0) == 0) {
    // Parsing starts after the four characters of the prefix, so set:0.25 gives 0.25. A value such
    // as 1.5 is out of range and leaves the volume as it is.
    const float level = std::strtof(request.c_str() + 4, nullptr);
    if (level >= 0.0f && level <= 1.0f) volume->SetMasterVolumeLevelScalar(level, nullptr);
  }
  volume->Release();
}

}  // namespace

void TorvaneSystemVolumeRegister(TorvanePluginRegistrar* registrar) {
  TorvaneMessengerSetHandler(TorvanePluginRegistrarGetMessenger(registrar), "torvane/system_volume", handle,
                             nullptr);
}
