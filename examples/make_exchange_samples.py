#!/usr/bin/env python3
"""Writes the sample bill of quantities (GAEB 90, DOS code page 850) and the sample SUVA
measures export in this folder. Deterministic: the same files on every run."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))


def record(kind, fields, number):
    line = [' '] * 80
    line[0:2] = kind
    for column, text in fields:
        for i, ch in enumerate(text):
            line[column - 1 + i] = ch
    line[74:80] = str(number).rjust(6)
    text = ''.join(line)
    assert len(text) == 80, text
    return text


SECTIONS = [
    ('Baustelleneinrichtung', ['Einrichten', 'Vorhalten', 'Räumen', 'Sicherung', 'Beschilderung']),
    ('Erdarbeiten', ['Oberboden', 'Baugrube', 'Verfüllung', 'Entwässerung', 'Gräben']),
    ('Beton- und Stahlbetonarbeiten', ['Fundamente', 'Wände', 'Decken', 'Stützen', 'Treppen']),
    ('Mauerarbeiten', ['Außenwände', 'Innenwände', 'Stürze', 'Schächte', 'Ausbesserung']),
    ('Abdichtung', ['Bodenplatte', 'Kelleraußenwand', 'Beckenumgang', 'Duschen', 'Übergänge']),
    ('Fliesenarbeiten', ['Beckenkopf', 'Beckenboden', 'Umgänge', 'Duschräume', 'Sockel']),
]
WORK = ['liefern und einbauen', 'herstellen', 'abbrechen und entsorgen', 'vorhalten', 'prüfen und säubern']
UNITS = ['m3', 'm2', 'm', 'St', 'psch', 't']


def gaeb():
    lines = []

    def add(kind, fields):
        lines.append(record(kind, fields, len(lines) + 1))

    add('00', [(11, '83'), (72, '90')])
    add('02', [(3, 'Sanierung Hallenbad Mühlbach')])
    add('02', [(3, 'Los 1: Rohbau und Beckenumgang')])
    add('03', [(3, 'Gemeinde Mühlbach, Bauamt')])
    add('08', [(3, 'EUR'), (9, 'Euro')])
    total = 0
    serial = 0
    for s, (title, subs) in enumerate(SECTIONS, 1):
        top = '%02d' % s
        add('11', [(3, top)])
        add('12', [(3, title)])
        top_sum = 0
        for u, sub in enumerate(subs, 1):
            ordinal = top + '%02d' % u
            add('11', [(3, ordinal)])
            add('12', [(3, sub)])
            sub_sum = 0
            for i in range(1, 11):
                serial += 1
                quantity = (serial * 37) % 900 + 1 + (serial % 4) * 0.25
                price = ((serial * 53) % 40 + 2) * 150
                hours = ((serial * 7) % 12 + 1) * 4
                add('21', [(3, ordinal + '%03d' % (i * 10)), (24, '%011d' % round(quantity * 1000)),
                           (35, UNITS[serial % len(UNITS)])])
                add('23', [(13, '%010d' % round(price / quantity * 100)), (25, '%012d' % (price * 100))])
                if serial % 3:
                    add('30', [(3, '%010d' % (hours * 10000))])
                add('25', [(3, '%s %d' % (sub, i))])
                add('25', [(3, WORK[serial % len(WORK)])])
                add('26', [(3, 'Ausführung nach Angaben der Bauleitung.')])
                sub_sum += price
            add('32', [(3, ordinal), (13, '%012d' % (sub_sum * 100))])
            top_sum += sub_sum
        add('32', [(3, top), (13, '%012d' % (top_sum * 100))])
        total += top_sum
    add('99', [(3, '%012d' % (total * 100))])
    with open(os.path.join(HERE, 'hallenbad-sanierung.d83'), 'wb') as f:
        f.write(''.join(l + '\r\n' for l in lines).encode('cp850'))


MEASURES = [
    ('Absturz', 'Seitenschutz an Deckenrändern', 'Geländer mit Knie- und Bordbrett'),
    ('Absturz', 'Bodenöffnungen abdecken', 'Abdeckung befestigt und beschriftet'),
    ('Gerüste', 'Fassadengerüst abnehmen lassen', 'Prüfprotokoll am Zugang'),
    ('Gräben', 'Grabenwände sichern', 'Verbau ab 1,50 m Tiefe'),
    ('Strom', 'Baustromverteiler prüfen', 'Fehlerstromschutz monatlich testen'),
    ('Lärm', 'Gehörschutz abgeben', 'Tragpflicht über 85 dB(A)'),
    ('Staub', 'Absaugung beim Schleifen', 'Geräte mit Staubklasse M'),
    ('Kran', 'Lastaufnahmemittel prüfen', 'Sichtprüfung vor jedem Einsatz'),
    ('Chlor', 'Chlorgasanlage außer Betrieb nehmen', 'Freigabe durch Betreiber'),
    ('Rettung', 'Notfallkonzept aushängen', 'Rettungswege freihalten'),
]

PARTS = ['Haus A', 'Haus B', 'Turnhalle', 'Tiefgarage', 'Außenbereich']


def suva():
    lines = []
    number = 0
    # Six phases on five parts of the site, ten measures each: 300 measures.
    for phase in ['Vorbereitung', 'Rohbau', 'Ausbau', 'Fassade', 'Haustechnik', 'Außenanlagen']:
        for part in PARTS:
            for area, measure, note in MEASURES:
                number += 1
                lines.append('M%03d;%s;%s (%s);%s;%s;%s;%s;' % (number, area, measure, part, note, phase,
                                                               'Bauleitung' if number % 2 else 'Polier',
                                                               'KW %d' % (10 + number % 30)))
    with open(os.path.join(HERE, 'suva-massnahmen-kita.txt'), 'wb') as f:
        f.write(''.join(l + '\r\n' for l in lines).encode('cp1252'))


if __name__ == '__main__':
    gaeb()
    suva()
