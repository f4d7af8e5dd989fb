#!/usr/bin/env python3
"""Reads back what Windows shows of a program of the Windows edition (wrestool, from icoutils):
   check_resources.py FILE.exe VERSION [--manifest] [--icon]
its version resource (the binary version YYYY.MM.DD.<build>, the string ProductVersion VERSION),
with --manifest the manifest's settings, with --icon an icon. Prints each finding; exits 1 on
any."""
import re
import struct
import subprocess
import sys

MANIFEST_SETTINGS = {
    "common controls 6": r'name="Microsoft\.Windows\.Common-Controls" version="6\.0\.0\.0"',
    "per-monitor DPI": r">PerMonitorV2</dpiAwareness>",
    "long paths": r">true</longPathAware>",
    "UTF-8 as the active code page": r">UTF-8</activeCodePage>",
    "asInvoker": r'requestedExecutionLevel level="asInvoker"',
}


def resource(exe, kind):
    return subprocess.run(["wrestool", "-x", "--raw", f"--type={kind}", exe],
                          check=True, capture_output=True).stdout


def binary_version(info):
    # VS_FIXEDFILEINFO: its signature, then the struct version, file and product versions.
    at = info.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        return None, None
    ms, ls, pms, pls = struct.unpack_from("<IIII", info, at + 8)
    dotted = lambda high, low: f"{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}"
    return dotted(ms, ls), dotted(pms, pls)


def string_value(info, key):
    text = info.decode("utf-16-le", errors="replace")
    match = re.search(re.escape(key) + r"\x00+([^\x00]*)", text)
    return match.group(1) if match else None


def main():
    exe, version = sys.argv[1], sys.argv[2]
    findings = []
    info = resource(exe, 16)
    expected = f"{int(version[:4])}.{int(version[4:6])}.{int(version[6:8])}."
    file_version, product_version = binary_version(info)
    for name, found in (("file", file_version), ("product", product_version)):
        if found is None or not re.fullmatch(re.escape(expected) + r"\d+", found):
            findings.append(f"binary {name} version {found}, expected {expected}<build>")
    if string_value(info, "ProductVersion") != version:
        findings.append(f"ProductVersion {string_value(info, 'ProductVersion')!r}")
    if "--manifest" in sys.argv:
        manifest = resource(exe, 24).decode("utf-8", errors="replace")
        findings += [f"the manifest lacks {what}" for what, pattern in MANIFEST_SETTINGS.items()
                     if not re.search(pattern, manifest)]
    if "--icon" in sys.argv and not resource(exe, 14):
        findings.append("no icon")
    for finding in findings:
        print(f"{exe}: {finding}")
    print(f"{exe}: version {file_version}, {len(findings)} findings")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
