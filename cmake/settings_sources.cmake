# Sources of the settings file reader and writer (portable).
set(TAVRINO_SETTINGS_SOURCES)
