/*
 * Looks up a caption in a fixed UTF-8 table by the locale's name, trying the exact name before the
 * bare language and falling back to English.
 */
#include "ui/qt/WindowTexts.h"

#include <QLocale>

#include <array>
#include <utility>

namespace WindowTexts {

QString ReadOnlyBox(const QLocale& locale)
{
    // Keyed as Qt's translations are: a language, or a language and a country where
    // they differ by country.
    static constexpr std::array<std::pair<const char*, const char*>, 27> captions{{
            {"fr", "Ouvrir en lecture seule"},
            {"ar", "فتح للقراءة فقط"},
            {"bg", "Отваряне само за четене"},
            {"ca", "Obre com a només de lectura"},
            {"cs", "Otevřít jen pro čtení"},
            {"da", "Åbn som skrivebeskyttet"},
            {"de", "Schreibgeschützt öffnen"},
            {"es", "Abrir como de solo lectura"},
            {"fa", "باز کردن به صورت فقط خواندنی"},
            {"fi", "Avaa vain luku -tilassa"},
            {"he", "פתח לקריאה בלבד"},
            {"hr", "Otvori samo za čitanje"},
            {"hu", "Megnyitás csak olvasásra"},
            {"it", "Apri in sola lettura"},
            {"ja", "読み取り専用で開く"},
            {"ko", "읽기 전용으로 열기"},
            {"lv", "Atvērt tikai lasīšanai"},
            {"nl", "Openen als alleen-lezen"},
            {"pl", "Otwórz tylko do odczytu"},
            {"pt_BR", "Abrir como somente leitura"},
            {"ru", "Открыть только для чтения"},
            {"sk", "Otvoriť iba na čítanie"},
            {"tr", "Salt okunur olarak aç"},
            {"uk", "Відкрити лише для читання"},
            {"zh_CN", "以只读方式打开"},
            {"zh_TW", "以唯讀方式開啟"},
            {"zh_HK", "以唯讀方式開啟"},
    }};
    const QString languageAndCountry = locale.name();
    // The part before the underscore: "de" for "de_AT". A name without one, such as "C", is its
    // own language.
    const QString language = languageAndCountry.section(u'_', 0, 0);
    // The whole table is searched for the full name before the language is tried, so the order of
    // its rows does not matter. "de_AT" has no row and takes "de"; "pt_BR" matches at once.
    for (const QString& key : {languageAndCountry, language}) {
        for (const auto& [name, caption] : captions) {
            if (key == QLatin1String(name))
                return QString::fromUtf8(caption);
        }
    }
    // Reached when neither key has a row: "pt_PT" ends here, since Portuguese is listed only as
    // "pt_BR".
    return QStringLiteral("Open as read-only");
}

} // namespace WindowTexts
