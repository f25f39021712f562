// main() of every test program: COM for the UI thread (MSXML, shell) and GoogleMock.
#include <gmock/gmock.h>
#include <objbase.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int rc = RUN_ALL_TESTS();
    if (SUCCEEDED(hr)) ::CoUninitialize();
    return rc;
}
