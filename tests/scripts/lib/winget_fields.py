#!/usr/bin/env python3
"""Checks winget manifests (schema 1.6.0, multi-file) against the fields
winget documents for them: every field known in its place, the required
ones present, the documented values of the enumerations and the forms of
identifiers, versions, hashes and addresses. Prints each fault and exits 1
when there is one.

  winget_fields.py MANIFEST.yaml...
"""
import re
import sys

import yaml

# Written from winget's manifest documentation, 1.6.0.
ROOT_FIELDS = {
    "version": ({"PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"},
                {"PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"}),
    "defaultLocale": ({"PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PublisherUrl",
                       "PublisherSupportUrl", "PrivacyUrl", "Author", "PackageName", "PackageUrl", "License",
                       "LicenseUrl", "Copyright", "CopyrightUrl", "ShortDescription", "Description", "Moniker",
                       "Tags", "Agreements", "ReleaseNotes", "ReleaseNotesUrl", "PurchaseUrl",
                       "InstallationNotes", "Documentations", "Icons", "ManifestType", "ManifestVersion"},
                      {"PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName", "License",
                       "ShortDescription", "ManifestType", "ManifestVersion"}),
}
# What an installer may say, at the root (for all) or in each of Installers.
INSTALLER_FIELDS = {
    "InstallerLocale", "Platform", "MinimumOSVersion", "Architecture", "InstallerType", "NestedInstallerType",
    "NestedInstallerFiles", "Scope", "InstallerUrl", "InstallerSha256", "SignatureSha256", "InstallModes",
    "InstallerSwitches", "InstallerSuccessCodes", "ExpectedReturnCodes", "UpgradeBehavior", "Commands",
    "Protocols", "FileExtensions", "Dependencies", "PackageFamilyName", "ProductCode", "Capabilities",
    "RestrictedCapabilities", "Markets", "InstallerAbortsTerminal", "ReleaseDate", "InstallLocationRequired",
    "RequireExplicitUpgrade", "DisplayInstallWarnings", "UnsupportedOSArchitectures", "UnsupportedArguments",
    "AppsAndFeaturesEntries", "ElevationRequirement", "InstallationMetadata", "DownloadCommandProhibited",
}
INSTALLER_ROOT_ONLY = {"PackageIdentifier", "PackageVersion", "Channel", "Installers", "ManifestType",
                       "ManifestVersion"}
INSTALLER_REQUIRED = {"Architecture", "InstallerUrl", "InstallerSha256"}
SWITCHES = {"Silent", "SilentWithProgress", "Interactive", "InstallLocation", "Log", "Upgrade", "Custom"}
APPS_AND_FEATURES = {"DisplayName", "Publisher", "DisplayVersion", "ProductCode", "UpgradeCode", "InstallerType"}
RETURN_CODE_FIELDS = {"InstallerReturnCode", "ReturnResponse", "ReturnResponseUrl"}

ENUMS = {
    "InstallerType": {"msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa", "portable"},
    "Architecture": {"x86", "x64", "arm", "arm64", "neutral"},
    "Scope": {"user", "machine"},
    "UpgradeBehavior": {"install", "uninstallPrevious", "deny"},
    "ElevationRequirement": {"elevationRequired", "elevationProhibited", "elevatesSelf"},
    "ReturnResponse": {"packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse",
                       "missingDependency", "diskFull", "insufficientMemory", "invalidParameter", "noNetwork",
                       "contactSupport", "rebootRequiredToFinish", "rebootRequiredForInstall", "rebootInitiated",
                       "cancelledByUser", "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported",
                       "custom"},
}
INSTALL_MODES = {"interactive", "silent", "silentWithProgress"}
IDENTIFIER = re.compile(r'^[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}$')
THREE_NUMBERS = re.compile(r"^\d{1,5}\.\d{1,5}\.\d{1,5}$")
SHA256 = re.compile(r"^[A-Fa-f0-9]{64}$")
HTTPS_OR_HTTP = re.compile(r"^[Hh][Tt][Tt][Pp][Ss]?://.+$")
LOCALE = re.compile(r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$")

faults = []


def fault(where, text):
    faults.append(f"{where}: {text}")


def fields(where, mapping, known, required=()):
    if not isinstance(mapping, dict):
        fault(where, "not a mapping")
        return {}
    for name in sorted(set(mapping) - known):
        fault(where, f"{name} is not a field of winget's")
    for name in sorted(set(required) - set(mapping)):
        fault(where, f"{name} is missing")
    for name, value in mapping.items():
        if name in ENUMS and value not in ENUMS[name]:
            fault(where, f"{name} {value!r} is none of winget's values")
        if isinstance(value, str) and not value.strip():
            fault(where, f"{name} is empty")
    return mapping


def check_installer(where, installer):
    if "InstallerSha256" in installer and not SHA256.match(str(installer["InstallerSha256"])):
        fault(where, "InstallerSha256 is not 64 hexadecimal digits")
    if "InstallerUrl" in installer and not HTTPS_OR_HTTP.match(str(installer["InstallerUrl"])):
        fault(where, "InstallerUrl is not an http(s) address")
    for mode in installer.get("InstallModes") or []:
        if mode not in INSTALL_MODES:
            fault(where, f"InstallModes {mode!r} is none of winget's values")
    fields(f"{where}.InstallerSwitches", installer.get("InstallerSwitches", {}), SWITCHES)
    for index, code in enumerate(installer.get("ExpectedReturnCodes") or []):
        entry = fields(f"{where}.ExpectedReturnCodes[{index}]", code, RETURN_CODE_FIELDS,
                       {"InstallerReturnCode", "ReturnResponse"})
        if not isinstance(entry.get("InstallerReturnCode"), int) or entry.get("InstallerReturnCode") == 0:
            fault(where, f"ExpectedReturnCodes[{index}] needs a non-zero whole number")
    for index, entry in enumerate(installer.get("AppsAndFeaturesEntries") or []):
        fields(f"{where}.AppsAndFeaturesEntries[{index}]", entry, APPS_AND_FEATURES)


def check(path):
    with open(path, encoding="utf-8") as file:
        manifest = yaml.safe_load(file)
    if not isinstance(manifest, dict):
        fault(path, "not a mapping")
        return
    kind = manifest.get("ManifestType")
    if kind == "installer":
        fields(path, manifest, INSTALLER_FIELDS | INSTALLER_ROOT_ONLY, INSTALLER_ROOT_ONLY - {"Channel"})
        check_installer(path, manifest)
        installers = manifest.get("Installers")
        if not isinstance(installers, list) or not installers:
            fault(path, "Installers holds no installer")
            installers = []
        for index, installer in enumerate(installers):
            where = f"{path}: Installers[{index}]"
            fields(where, installer, INSTALLER_FIELDS, INSTALLER_REQUIRED)
            check_installer(where, installer)
            if "InstallerType" not in installer and "InstallerType" not in manifest:
                fault(where, "InstallerType is missing")
    elif kind in ROOT_FIELDS:
        known, required = ROOT_FIELDS[kind]
        fields(path, manifest, known, required)
        for name in ("PackageLocale", "DefaultLocale"):
            if name in manifest and not LOCALE.match(str(manifest[name])):
                fault(path, f"{name} is not a locale")
    else:
        fault(path, f"ManifestType {kind!r} is none of winget's")
        return
    if not IDENTIFIER.match(str(manifest.get("PackageIdentifier", ""))):
        fault(path, "PackageIdentifier is not Publisher.Name")
    if not isinstance(manifest.get("PackageVersion"), str):
        fault(path, "PackageVersion is not a string")
    if not THREE_NUMBERS.match(str(manifest.get("ManifestVersion", ""))):
        fault(path, "ManifestVersion is not three numbers")


for manifest_path in sys.argv[1:]:
    check(manifest_path)
for line in faults:
    print(line)
sys.exit(1 if faults else 0)
