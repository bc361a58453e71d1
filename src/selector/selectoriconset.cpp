/*
 * Keeps the selector's icon settings object and turns it into an icon plan.
 * registerSelectorIconKind registers the kind "CfgTV1V1" for the section "CfgTV1"; its adopt
 * function stores the object read there as the current settings. members gives the configuration
 * reader its property table, mapping each name to a field. selectorIconPlan reads the current
 * object and passes the size, the mask and the twelve pictures by icon number to iconSetPlan.
 * Until an object is set, the plan is the default one.
 */
#include "selector/selectoriconset.h"

namespace au {

namespace {

std::shared_ptr<CfgTV1V1_CLS> &current()
{
    // A function-local static exists before any use; it stays null until an object is set.
    static std::shared_ptr<CfgTV1V1_CLS> settings;
    return settings;
}

} // namespace

QString CfgTV1V1_CLS::picture(int number) const
{
    // Pointers in icon-number order, so only the chosen string is copied: picture(3) gives
    // DirOpen_Picture, while picture(0) or picture(13) gives an empty string.
    const QString *const pictures[] = {&Global_Picture,   &DirClosed_Picture,      &DirOpen_Picture, &PlaylistClosed_Picture,
                                       &PlaylistOpen_Picture, &Artiste_Picture, &Album_Picture,   &Genre_Picture,
                                       &Date_Picture,     &TypeMedia_Picture,      &Audio_Picture,   &Video_Picture};
    return number >= 1 && number <= 12 ? *pictures[number - 1] : QString();
}

const std::vector<CfgMember> &CfgTV1V1_CLS::members() const
{
    using C = CfgTV1V1_CLS;
    // Built once on first call and shared by every object, since it holds member pointers rather
    // than values; each property name equals its field's name.
    static const std::vector<CfgMember> table = {
        cfgProperty<C>(QStringLiteral("ImgList_ImageWidth"), &C::ImgList_ImageWidth),
        cfgProperty<C>(QStringLiteral("ImgList_ImageHeight"), &C::ImgList_ImageHeight),
        cfgProperty<C>(QStringLiteral("ImgList_UseMaskColor"), &C::ImgList_UseMaskColor),
        cfgProperty<C>(QStringLiteral("ImgList_MaskColor"), &C::ImgList_MaskColor),
        cfgProperty<C>(QStringLiteral("Global_Picture"), &C::Global_Picture),
        cfgProperty<C>(QStringLiteral("Global_Key"), &C::Global_Key),
        cfgProperty<C>(QStringLiteral("DirClosed_Picture"), &C::DirClosed_Picture),
        cfgProperty<C>(QStringLiteral("DirClosed_Key"), &C::DirClosed_Key),
        cfgProperty<C>(QStringLiteral("DirOpen_Picture"), &C::DirOpen_Picture),
        cfgProperty<C>(QStringLiteral("DirOpen_Key"), &C::DirOpen_Key),
        cfgProperty<C>(QStringLiteral("PlaylistClosed_Picture"), &C::PlaylistClosed_Picture),
        cfgProperty<C>(QStringLiteral("PlaylistClosed_Key"), &C::PlaylistClosed_Key),
        cfgProperty<C>(QStringLiteral("PlaylistOpen_Picture"), &C::PlaylistOpen_Picture),
        cfgProperty<C>(QStringLiteral("PlaylistOpen_Key"), &C::PlaylistOpen_Key),
        cfgProperty<C>(QStringLiteral("Artiste_Picture"), &C::Artiste_Picture),
        cfgProperty<C>(QStringLiteral("Artiste_Key"), &C::Artiste_Key),
        cfgProperty<C>(QStringLiteral("Album_Picture"), &C::Album_Picture),
        cfgProperty<C>(QStringLiteral("Album_Key"), &C::Album_Key),
        cfgProperty<C>(QStringLiteral("Genre_Picture"), &C::Genre_Picture),
        cfgProperty<C>(QStringLiteral("Genre_Key"), &C::Genre_Key),
        cfgProperty<C>(QStringLiteral("Date_Picture"), &C::Date_Picture),
        cfgProperty<C>(QStringLiteral("Date_Key"), &C::Date_Key),
        cfgProperty<C>(QStringLiteral("TypeMedia_Picture"), &C::TypeMedia_Picture),
        cfgProperty<C>(QStringLiteral("TypeMedia_Key"), &C::TypeMedia_Key),
        cfgProperty<C>(QStringLiteral("Audio_Picture"), &C::Audio_Picture),
        cfgProperty<C>(QStringLiteral("Audio_Key"), &C::Audio_Key),
        cfgProperty<C>(QStringLiteral("Video_Picture"), &C::Video_Picture),
        cfgProperty<C>(QStringLiteral("Video_Key"), &C::Video_Key),
    };
    return table;
}

void registerSelectorIconKind()
{
    CfgKind k;
    k.name = QStringLiteral("CfgTV1V1");
    k.create = [] { return std::make_shared<CfgTV1V1_CLS>(); };
    k.commonSection = QStringLiteral("CfgTV1");
    // The cast gives a null pointer for an object of another class, and that null then replaces
    // the current settings.
    k.adopt = [](std::shared_ptr<CfgObject> o) { setSelectorIconSettings(std::dynamic_pointer_cast<CfgTV1V1_CLS>(o)); };
    registerCfgKind(std::move(k));
}

// Hands out a shared copy of the pointer, so the caller keeps the object alive.
std::shared_ptr<CfgTV1V1_CLS> selectorIconSettings() { return current(); }

void setSelectorIconSettings(std::shared_ptr<CfgTV1V1_CLS> settings) { current() = std::move(settings); }

SelectorIconPlan selectorIconPlan()
{
    // A local copy keeps the object alive even if the settings are replaced during the call.
    const auto s = current();
    if (!s)
        return {};
    // The key fields are not passed; the twelve pictures go in icon-number order, empty ones
    // included.
    return iconSetPlan(s->ImgList_ImageWidth, s->ImgList_ImageHeight, s->ImgList_UseMaskColor, s->ImgList_MaskColor,
                       {{1, s->picture(1)}, {2, s->picture(2)}, {3, s->picture(3)}, {4, s->picture(4)},
                        {5, s->picture(5)}, {6, s->picture(6)}, {7, s->picture(7)}, {8, s->picture(8)},
                        {9, s->picture(9)}, {10, s->picture(10)}, {11, s->picture(11)}, {12, s->picture(12)}});
}

} // namespace au
