// Prints an executable's version strings and whether it has icon group 101.
#include <windows.h>

#include <cstdio>
#include <vector>

// The exit code tells failures apart: 2 for a wrong argument count, 3 for no version resource, 4
// when it cannot be read. Missing strings, icon or manifest still give 0 and show only in the
// output.
int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(argv[1], &ignored);
  if (size == 0) return 3;
  std::vector<char> block(size);
  if (!::GetFileVersionInfoW(argv[1], 0, size, block.data())) return 4;
  for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                              L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
    wchar_t query[128];
    // 0409 is US English and 04b0 is code page 1200, Unicode. Strings stored under another pair
    // are not found and print no line.
    swprintf(query, 128, L"\\StringFileInfo\\040904b0\\%ls", name);
    wchar_t* value = nullptr;
    UINT length = 0;
    if (::VerQueryValueW(block.data(), query, reinterpret_cast<void**>(&value), &length) && value)
      printf("%ls=%ls\n", name, value);
  }
  // Mapped as data, so none of the executable's code runs.
  HMODULE module =
      ::LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  // Resource type 14 is an icon group, and 24 below is a manifest.
  const bool icon = module && ::FindResourceW(module, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14));
  HRSRC manifest = module ? ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)) : nullptr;
  printf("IconGroup101=%d\n", icon ? 1 : 0);
  if (manifest) {
    const char* text = static_cast<const char*>(::LockResource(::LoadResource(module, manifest)));
    printf("Manifest:\n%.*s\n", static_cast<int>(::SizeofResource(module, manifest)), text);
  }
  fflush(stdout);
  return 0;
}
