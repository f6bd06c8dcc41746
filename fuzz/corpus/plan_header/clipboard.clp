[System]
Type=Korvina Clipboard-File
Version=3.0

