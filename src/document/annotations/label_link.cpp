/*
 * Keeps the two ends of a leader line consistent with the label and the bar they point to.
 * SetLabel and SetBar are the places where an end changes: they leave the old partner's list, join
 * the new one and note its serial. The serials outlive the pointers, so Assign can find the ends
 * again in a document.
 */
#include "document/annotations/label_link.h"

#include "document/annotations/label.h"
#include "document/annotations/label_link_list.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"

#include <algorithm>

TKX_LabelLink::TKX_LabelLink(TKX_LabelLinkList *list) : m_list(list) {}

TKX_LabelLink::~TKX_LabelLink()
{
    // Label and bar hold plain pointers to this line, so both must drop it before it is gone.
    SetLabel(nullptr);
    SetBar(nullptr);
}

void TKX_LabelLink::SetLabel(TKX_Label *label)
{
    if (label == m_label)
        return;
    if (m_label)
        m_label->UnregisterLink(this);
    m_label = label;
    if (m_label) {
        m_label->RegisterLink(this);
        // Taken only from a real label; clearing the end keeps the last serial.
        LabelSerial = m_label->SerialNo;
    }
}

void TKX_LabelLink::SetBar(TKX_BarNode *bar)
{
    if (bar == m_bar)
        return;
    if (m_bar) {
        auto &links = m_bar->EditLabelLinks();
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    m_bar = bar;
    if (m_bar) {
        if (std::find(m_bar->LabelLinks().begin(), m_bar->LabelLinks().end(), this) ==
            m_bar->LabelLinks().end())
            m_bar->EditLabelLinks().push_back(this);
        BarSerial = m_bar->Serial();
        // A negative layer index is stored as layer 0.
        BarLayer = std::max(0, m_bar->GetLayerIndex());
    }
}

void TKX_LabelLink::Assign(const TKX_LabelLink &other, bool withEnds)
{
    if (&other == this)
        return;
    ConType = other.ConType;
    BarConType = other.BarConType;
    LineDist = other.LineDist;
    Color = other.Color;
    const TKX_BarDocument *document = m_list ? m_list->GetDocument() : nullptr;
    if (withEnds && document) {
        // A live end's own serial goes before the stored one, which may be older.
        SetLabel(document->Annotations().Labels().FindBySerial(other.m_label ? other.m_label->SerialNo
                                                                             : other.LabelSerial));
        SetBar(document->FindBarBySerial(other.m_bar ? other.m_bar->Serial() : other.BarSerial));
        // Must follow SetBar, which has just set the layer from the bar it found.
        BarLayer = other.BarLayer;
        SetWaitingTime(other.m_waitingTime);
        SetWaitingRow(other.m_waitingRow);
        SetBarLinkStart(other.m_barLinkStart);
    } else {
        // The ends' serials as they are now (a bar gets a new serial when it is copied).
        LabelSerial = other.m_label ? other.m_label->SerialNo : other.LabelSerial;
        // Also reached with ends requested but no document. The pointers and registrations of this
        // line stay untouched.
        BarSerial = other.m_bar ? other.m_bar->Serial() : other.BarSerial;
        BarLayer = other.BarLayer;
        m_waitingTime = other.m_waitingTime;
        m_waitingRow = other.m_waitingRow;
        m_barLinkStart = other.m_barLinkStart;
    }
}

void TKX_LabelLink::Remove()
{
    if (m_list)
        m_list->DeleteLink(this);
}

void TKX_LabelLink::AddExtraLine(const QString &line)
{
    if (!ExtraLines.contains(line))
        ExtraLines.append(line);
}
