[System]
Type=Korvina Clipboard-File
Version=3.0
Computer=BAU-PC1
Profil=
Quelle=/daten/Rohbau.kvd
ProjStart=45355,3333333333
ProjEnde=45369,7083333333

[Item10_0]
BalkenFarbe=255
DTBalkenVom=45355,3333333333
BalkenVom=04.03.2024
DTBalkenBis=45359,7083333333
BalkenBis=08.03.2024
BalkenDauer=5
BalkenTyp=0
Serial=45355

[Item12_0]
DTBalkenVom=45362,3333333333
DTBalkenBis=45369,7083333333
BalkenDauer=6
SammelBalken=10
BalkenKinderRow=3
BalkenKinderLayer=1
BalkenTyp=0

[NOTIZ12_0]
NOTIZ1=Text

[LinkTabelle]
LinkVon0=10
LinkNach0=12
LinkWert0=0
LINKDAUERTYPE0=0
LinkLayer0=0
LinkTyp0=0

