#pragma once

namespace Norvane::MakerSite
{
    /** The maker's web site: one placeholder under the reserved ".example"
        domain until the real address is known. */
    constexpr const char* domain = "norvane.example";
    constexpr const char* address = "https://norvane.example/";
}
