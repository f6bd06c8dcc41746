/* The boundary of the enterprise-search library: the functions it exports, their arguments and
 * the sizes of the buffers the caller hands over. Every text crossing it is a zero-terminated
 * 8-bit text in Windows-1252. Every function answers an integer.
 *
 * Plain C, so that a library written in any language (and the tests' stand-in) can build
 * against it. */
#ifndef KORVINA_AS_BOUNDARY_H
#define KORVINA_AS_BOUNDARY_H

#ifdef __cplusplus
extern "C" {
#endif

/* The export names in the order the program binds them. */
#define AS_EXPORT_GET_VERSION "GetVersionOfDLL"
#define AS_EXPORT_INIT_MODULE "InitModule"
#define AS_EXPORT_INIT_QUERY "InitQuery"
#define AS_EXPORT_ADD_CRAFT "AddCraft"
#define AS_EXPORT_ADD_ENTERPRISE "AddEnterprise"
#define AS_EXPORT_DO_QUERY "DoQuery"
#define AS_EXPORT_GET_NEXT_ENTERPRISE "GetNextEnterprise"
#define AS_EXPORT_GET_ENTERPRISE_AT "GetEnterpriseAt"
#define AS_EXPORT_TERMINATE_MODULE "TerminateModule"
#define AS_EXPORT_GET_LAST_ERROR "GetLastASCoError"

/* The library's version: at most 255 characters and the zero into the caller's buffer. */
#define AS_VERSION_BUFFER 256
/* The text of the last failure: at most 1023 characters and the zero. */
#define AS_ERROR_BUFFER 1024

/* The buffers of one enterprise, in argument order of GetNextEnterprise. */
#define AS_NAME_BUFFER 256
#define AS_NAME_ADDITION_BUFFER 256
#define AS_STREET_BUFFER 63
#define AS_POSTAL_CODE_BUFFER 11
#define AS_CITY_BUFFER 111
#define AS_REGION_BUFFER 41
#define AS_COUNTRY_BUFFER 256
#define AS_COUNTRY_CODE_BUFFER 4
#define AS_PHONE_BUFFER 101
#define AS_FAX_BUFFER 101
#define AS_EMAIL_BUFFER 101
#define AS_WEB_BUFFER 101
#define AS_SALUTATION_BUFFER 256
#define AS_PARTNER_BUFFER 51
#define AS_PARTNER_PHONE_BUFFER 101
#define AS_PARTNER_FAX_BUFFER 101
#define AS_PARTNER_EMAIL_BUFFER 101
#define AS_PARTNER_WEB_BUFFER 101
#define AS_ENTERPRISE_TEXTS 18
/* The 18 sizes in argument order, as an initialiser. */
#define AS_ENTERPRISE_BUFFER_SIZES                                                                            \
    {AS_NAME_BUFFER,        AS_NAME_ADDITION_BUFFER, AS_STREET_BUFFER,        AS_POSTAL_CODE_BUFFER,         \
     AS_CITY_BUFFER,        AS_REGION_BUFFER,        AS_COUNTRY_BUFFER,       AS_COUNTRY_CODE_BUFFER,        \
     AS_PHONE_BUFFER,       AS_FAX_BUFFER,           AS_EMAIL_BUFFER,         AS_WEB_BUFFER,                 \
     AS_SALUTATION_BUFFER,  AS_PARTNER_BUFFER,       AS_PARTNER_PHONE_BUFFER, AS_PARTNER_FAX_BUFFER,         \
     AS_PARTNER_EMAIL_BUFFER, AS_PARTNER_WEB_BUFFER}

/* Results the program relies on. */
#define AS_OK 1

/* Logic of the crafts of a query. */
#define AS_LOGIC_OR 0
#define AS_LOGIC_AND 1
/* Craft schema of a query. */
#define AS_SCHEMA_AS 1
#define AS_SCHEMA_STLB 2

/* GetVersionOfDLL(version buffer of AS_VERSION_BUFFER bytes) */
typedef int (*AS_GetVersionOfDLL)(char *version);

/* InitModule: partner key, program name and version, online/offline code, test mode; the 15
 * texts of the user (name, name addition, street, house number, house number addition, postal
 * code, city, city addition, local area, region, country code, phone, fax, e-mail, web); the
 * contact person (first name, last name, title, sex code, phone, fax, e-mail, one further text).
 * 1 = ready. */
typedef int (*AS_InitModule)(const char *coopKey, const char *programNameAndVersion, int onlineOffline,
                             int testMode, const char *name, const char *nameAddition, const char *street,
                             const char *houseNumber, const char *houseNumberAdd, const char *postalCode,
                             const char *city, const char *cityAddition, const char *cityLocalArea,
                             const char *region, const char *countryCode, const char *phone, const char *fax,
                             const char *email, const char *web, const char *partnerFirstName,
                             const char *partnerLastName, const char *partnerTitle, int partnerSex,
                             const char *partnerPhone, const char *partnerFax, const char *partnerEMail,
                             const char *partnerFurther);

/* InitQuery(country, postal code, town, logic, craft schema, 0); 1 = ok. */
typedef int (*AS_InitQuery)(const char *country, const char *postalCode, const char *town, int logic,
                            int craftSchema, int reserved);

/* AddCraft(description, number); one of the two is empty. 1 = ok. */
typedef int (*AS_AddCraft)(const char *description, const char *number);

/* DoQuery(); negative = failure. */
typedef int (*AS_DoQuery)(void);

/* GetNextEnterprise: identifier, status, version, then the 18 buffers in the order of the sizes
 * above. 1 = one enterprise was written; anything else ends the fetch. */
typedef int (*AS_GetNextEnterprise)(int *id, int *status, int *version, char *name, char *nameAddition,
                                    char *street, char *postalCode, char *city, char *region, char *country,
                                    char *countryCode, char *phone, char *fax, char *email, char *web,
                                    char *salutation, char *partner, char *partnerPhone, char *partnerFax,
                                    char *partnerEMail, char *partnerWeb);

/* GetLastASCoError(buffer of AS_ERROR_BUFFER bytes). */
typedef int (*AS_GetLastASCoError)(char *text);

/* AddEnterprise, GetEnterpriseAt, TerminateModule: bound (binding fails without them), never
 * called; their arguments are not part of what the program relies on. */
typedef int (*AS_UnusedExport)(void);

#ifdef __cplusplus
}
#endif

#endif
