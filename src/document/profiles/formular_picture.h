#pragma once

#include <QString>

#include <memory>
#include <vector>

class TKX_FormularDef;
class TKX_FormularPictureList;
class TKX_IniFile;

// A picture (logo) placed on the pages a print form prints: the file it shows and its place
// and size in millimetres, measured from the chosen page edges. This is what the profile file
// stores of a form's pictures; loading and drawing the image is the printing side's work, which
// takes the file name and the place from here.
class TKX_FormularPicture
{
public:
    TKX_FormularPicture() = default;
    TKX_FormularPicture(const TKX_FormularPicture &) = delete;
    TKX_FormularPicture &operator=(const TKX_FormularPicture &) = delete;

    // Copies title, file, place, size, references, stored pixel size and the grey flag.
    void Assign(const TKX_FormularPicture &other);

    QString Title() const { return m_title; }
    QString FileName() const { return m_fileName; }
    QString PreviousFileName() const { return m_previousFileName; }
    double Top() const { return m_top; }
    double Left() const { return m_left; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    // 0 top (left) margin, 1 bottom (right) margin.
    int TopRef() const { return m_topRef; }
    int LeftRef() const { return m_leftRef; }
    int BitWidth() const { return m_bitWidth; }
    int BitHeight() const { return m_bitHeight; }
    bool GrayScale() const { return m_grayScale; }

    // Setters store a changed value and count a change on the form's profile.
    void SetTitle(const QString &title);
    // The current name becomes the previous one.
    void SetFileName(const QString &fileName);
    void RestoreFileName();
    void SetTop(double value);
    void SetLeft(double value);
    void SetWidth(double value);
    void SetHeight(double value);
    void SetTopRef(int ref);
    void SetLeftRef(int ref);
    void SetBitWidth(int width);
    void SetBitHeight(int height);
    void SetGrayScale(bool gray);

private:
    friend class TKX_FormularPictureList;
    void Changed();

    TKX_FormularPictureList *m_list = nullptr;
    QString m_title;
    QString m_fileName;
    QString m_previousFileName;
    double m_top = 0;
    double m_left = 0;
    double m_width = 0;
    double m_height = 0;
    int m_topRef = 0;
    int m_leftRef = 0;
    int m_bitWidth = 0;
    int m_bitHeight = 0;
    bool m_grayScale = false;
};

// The pictures of one print form, stored in the form's section under a key prefix ("Logo").
class TKX_FormularPictureList
{
public:
    explicit TKX_FormularPictureList(TKX_FormularDef *form);
    ~TKX_FormularPictureList();
    TKX_FormularPictureList(const TKX_FormularPictureList &) = delete;
    TKX_FormularPictureList &operator=(const TKX_FormularPictureList &) = delete;

    TKX_FormularDef *Form() const { return m_form; }
    int Count() const { return static_cast<int>(m_items.size()); }
    TKX_FormularPicture *GetItem(int index) const;
    // Appends the picture and counts a change.
    TKX_FormularPicture *AddItem(std::unique_ptr<TKX_FormularPicture> picture);
    // Frees and removes the picture at the index (nothing for a bad index); counts a change.
    void DeleteItem(int index);
    void Clear();
    // Appends a copy of every picture of the other list.
    void AssignFrom(const TKX_FormularPictureList &other);
    // Counts a change on the form's profile unless it is loading.
    void Changed();

    // Reads prefix + Title/File/Top/Left/Width/Height/TopRef/LeftRef/BitWidth/BitHeight/
    // GrayScale + n until a Title key is missing; pictures without a file name are dropped.
    void ReadFormPictures(const TKX_IniFile &ini, const QString &section, const QString &prefix);
    // Writes the pictures that have a file name, numbered from 0 without gaps.
    void WriteFormPictures(TKX_IniFile &ini, const QString &section, const QString &prefix) const;

private:
    TKX_FormularDef *m_form;
    std::vector<std::unique_ptr<TKX_FormularPicture>> m_items;
};
