#!/usr/bin/env python3
"""Writes the winget manifests of one release (schema 1.6.0, three files:
version, default locale, installers) for its installers: the setup exe per
user and, where it knows /ALLUSERS, per machine, and the MSI per machine.
The ProductCodes are those the uninstall entries are named by: the setup
exe's key from Tavrino.nsi, the MSI's from the MSI itself.

  write_manifests.py --version V --setup EXE --msi MSI --nsi Tavrino.nsi
                     --url BASE_URL --out DIR
"""
import argparse
import hashlib
import json
import os
import re
import subprocess
import sys

IDENTIFIER = "Tavrino.Tavrino"
MANIFEST_VERSION = "1.6.0"
PUBLISHER = "Tavrino"
NAME = "Tavrino"

# The setup exe's exit codes that winget has a word for.
NSIS_RETURN_CODES = [
    (1, "cancelledByUser"),
    (2, "invalidParameter"),  # the /PRM= file cannot be read
    (3, "packageInUse"),  # a running Tavrino could not be ended
    (4, "fileInUse"),  # a file could not be written
    (6, "packageInUse"),  # an administrator's copy from a folder users can change was left running
    (7, "blockedByPolicy"),  # the installer's helper may not run (AppLocker, SRP)
]


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest().upper()


def msi_properties(msi):
    table = subprocess.run(["msiinfo", "export", msi, "Property"], check=True, capture_output=True, text=True).stdout
    found = {}
    for line in table.splitlines()[3:]:  # after the column names, types and table name
        name, _, value = line.partition("\t")
        found[name] = value.rstrip("\r")
    return found


def nsis_facts(nsi):
    text = open(nsi, encoding="utf-8").read()
    key = re.search(r'^!define UNINSTALL_KEY "[^"]*\\Uninstall\\([^"\\]+)"', text, re.MULTILINE)
    if key is None:
        sys.exit(f"no UNINSTALL_KEY in {nsi}")
    return key.group(1), '"/ALLUSERS"' in text


def quoted(value):
    # A JSON string is a YAML string too, with nothing left to interpret.
    return json.dumps(value, ensure_ascii=False)


def header(kind):
    return [
        f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.{MANIFEST_VERSION}.schema.json",
        "# Written by scripts/package.sh.",
        "",
    ]


def footer(kind):
    return [f"ManifestType: {kind}", f"ManifestVersion: {MANIFEST_VERSION}", ""]


def installer_lines(entry):
    lines = [
        "- Architecture: x64",
        f"  InstallerType: {entry['type']}",
        f"  Scope: {entry['scope']}",
        f"  InstallerUrl: {quoted(entry['url'])}",
        f"  InstallerSha256: {entry['sha256']}",
        "  InstallerSwitches:",
    ]
    lines += [f"    {name}: {quoted(value)}" for name, value in entry["switches"]]
    if entry.get("elevation"):
        lines.append(f"  ElevationRequirement: {entry['elevation']}")
    if entry.get("codes"):
        lines.append("  ExpectedReturnCodes:")
        for code, response in entry["codes"]:
            lines += [f"  - InstallerReturnCode: {code}", f"    ReturnResponse: {response}"]
    lines += [
        f"  ProductCode: {quoted(entry['product'])}",
        "  AppsAndFeaturesEntries:",
        f"  - DisplayName: {quoted(NAME)}",
        f"    Publisher: {quoted(PUBLISHER)}",
        f"    DisplayVersion: {quoted(entry['display_version'])}",
        f"    ProductCode: {quoted(entry['product'])}",
    ]
    if entry.get("upgrade"):
        lines.append(f"    UpgradeCode: {quoted(entry['upgrade'])}")
    lines.append(f"    InstallerType: {entry['type']}")
    return lines


def main():
    parser = argparse.ArgumentParser()
    for option in ("--version", "--setup", "--msi", "--nsi", "--url", "--out"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    version = args.version
    base = args.url.rstrip("/")
    setup_name, msi_name = os.path.basename(args.setup), os.path.basename(args.msi)

    uninstall_key, all_users = nsis_facts(args.nsi)
    properties = msi_properties(args.msi)
    if properties.get("ProductVersion") != version:
        sys.exit(f"the MSI is of version {properties.get('ProductVersion')}, not {version}")

    nsis = {
        "type": "nullsoft",
        "url": f"{base}/{setup_name}",
        "sha256": sha256(args.setup),
        "product": uninstall_key,
        "display_version": version,
        "codes": NSIS_RETURN_CODES,
    }
    installers = [dict(nsis, scope="user", switches=[("Silent", "/S"), ("SilentWithProgress", "/S"),
                                                    ("InstallLocation", "/D=<INSTALLPATH>")])]
    if all_users:
        installers.append(dict(nsis, scope="machine", elevation="elevationRequired",
                               switches=[("Silent", "/S"), ("SilentWithProgress", "/S"),
                                         ("InstallLocation", "/D=<INSTALLPATH>"), ("Custom", "/ALLUSERS")]))
    installers.append({
        "type": "msi",
        "scope": "machine",
        "url": f"{base}/{msi_name}",
        "sha256": sha256(args.msi),
        "switches": [("Silent", "/quiet /norestart"), ("SilentWithProgress", "/passive /norestart")],
        "elevation": "elevationRequired",
        "product": properties["ProductCode"],
        "upgrade": properties["UpgradeCode"],
        "display_version": properties["ProductVersion"],
    })

    os.makedirs(args.out, exist_ok=True)
    stem = os.path.join(args.out, IDENTIFIER)
    files = {
        f"{stem}.yaml": header("version") + [
            f"PackageIdentifier: {IDENTIFIER}",
            f"PackageVersion: {quoted(version)}",
            "DefaultLocale: ru-RU",
        ] + footer("version"),
        f"{stem}.locale.ru-RU.yaml": header("defaultLocale") + [
            f"PackageIdentifier: {IDENTIFIER}",
            f"PackageVersion: {quoted(version)}",
            "PackageLocale: ru-RU",
            f"Publisher: {quoted(PUBLISHER)}",
            f"PackageName: {quoted(NAME)}",
            f"License: {quoted('Proprietary')}",
            f"ShortDescription: {quoted('Вводит коды сканера штрихкодов с COM-порта в окно на переднем плане.')}",
        ] + footer("defaultLocale"),
        f"{stem}.installer.yaml": header("installer") + [
            f"PackageIdentifier: {IDENTIFIER}",
            f"PackageVersion: {quoted(version)}",
            "MinimumOSVersion: 10.0.0.0",
            "InstallModes:",
            "- interactive",
            "- silent",
            "- silentWithProgress",
            "UpgradeBehavior: install",
            "Installers:",
        ] + [line for entry in installers for line in installer_lines(entry)] + footer("installer"),
    }
    for path, lines in files.items():
        with open(path, "w", encoding="utf-8", newline="\n") as file:
            file.write("\n".join(lines))


if __name__ == "__main__":
    main()
