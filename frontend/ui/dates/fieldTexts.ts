// Placeholder and error texts of the date and the date-time fields.
export const DATE_PLACEHOLDER = "z. B. 15.10.2026, morgen oder Freitag";
export const DATE_HINT = "Datum nicht erkannt – z. B. 15.10.2026, morgen oder Freitag.";
export const DATE_TIME_PLACEHOLDER = "15.10.2026 14:30";
export const DATE_TIME_HINT = "Datum/Uhrzeit nicht erkannt – z. B. 15.10.2026 14:30 oder „morgen 14 Uhr“.";
