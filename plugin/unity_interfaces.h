// The engine's native plug-in interfaces, declared here to match the engine's
// published binary layout: tables of function pointers, 128-bit identifiers
// passed as two 64-bit halves. Only the slots the library calls are named
// for use; the others are kept so later slots sit at their offsets.
#pragma once
#include <cstdint>

struct ID3D11Device;

struct UnityInterfaceGUID {
  uint64_t m_GUIDHigh;
  uint64_t m_GUIDLow;
};

struct IUnityInterface {};

struct IUnityInterfaces {
  IUnityInterface* (*GetInterface)(UnityInterfaceGUID guid);
  void (*RegisterInterface)(UnityInterfaceGUID guid, IUnityInterface* ptr);
  IUnityInterface* (*GetInterfaceSplit)(uint64_t guidHigh, uint64_t guidLow);
  void (*RegisterInterfaceSplit)(uint64_t guidHigh, uint64_t guidLow, IUnityInterface* ptr);
};

// Device event types delivered to the registered callback.
enum UnityGfxDeviceEventType : int {
  kUnityGfxDeviceEventInitialize = 0,
  kUnityGfxDeviceEventShutdown = 1,
  kUnityGfxDeviceEventBeforeReset = 2,
  kUnityGfxDeviceEventAfterReset = 3,
};

using IUnityGraphicsDeviceEventCallback = void (*)(UnityGfxDeviceEventType eventType);

struct IUnityGraphics : IUnityInterface {
  int (*GetRenderer)();
  void (*RegisterDeviceEventCallback)(IUnityGraphicsDeviceEventCallback callback);
  void (*UnregisterDeviceEventCallback)(IUnityGraphicsDeviceEventCallback callback);
  int (*ReserveEventIDRange)(int count);
};

struct IUnityGraphicsD3D11 : IUnityInterface {
  ID3D11Device* (*GetDevice)();
  void* (*TextureFromRenderBuffer)(void* buffer);
  void* (*TextureFromNativeTexture)(void* texture);
  void* (*RTVFromRenderBuffer)(void* surface);
  void* (*SRVFromNativeTexture)(void* texture);
  void* (*GetSwapChain)();
  uint32_t (*GetSyncInterval)();
  uint32_t (*GetPresentFlags)();
};

constexpr UnityInterfaceGUID kUnityGraphicsGuid{0x7CBA0A9C0EFB4B97ULL, 0xA51E03B7B9994DC1ULL};
constexpr UnityInterfaceGUID kUnityGraphicsD3D11Guid{0xAAB04B50A9A84DAAULL, 0x89F7B3ADB602D28EULL};
