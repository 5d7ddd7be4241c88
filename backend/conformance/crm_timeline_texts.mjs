// How the page words a timeline entry's description (statuses, stage names and euro values in
// German), written after the page's vocabulary, so that the texts the CRM functions store can be
// checked in their German form. Replace with the page's own describeActivity once it exists.
export const statusLabels = { ACTIVE: 'Aktiv', ON_HOLD: 'Pausiert', WON: 'Gewonnen', LOST: 'Verloren', DO_NOT_CONTACT: 'Nicht kontaktieren' };
export const stageLabels = {
  new: 'Neu', researched: 'Recherchiert', 'ready for contact': 'Bereit für Kontakt', contacted: 'Kontaktiert',
  qualified: 'Qualifiziert', interested: 'Interessiert', meeting: 'Termin', 'meeting scheduled': 'Termin vereinbart',
  demo: 'Demo', trial: 'Testphase', proposal: 'Angebot', 'proposal sent': 'Angebot versendet', negotiation: 'Verhandlung',
  customer: 'Kunde', won: 'Gewonnen', lost: 'Verloren',
};

const stageLabel = (name) => (name ? stageLabels[name.trim().toLowerCase()] ?? name : '–');

export function formatEuro(value) {
  if (value === null || value === undefined) return '–';
  const digits = Number.isInteger(value) ? 0 : 2;
  return new Intl.NumberFormat('de-DE', { style: 'currency', currency: 'EUR', minimumFractionDigits: digits, maximumFractionDigits: digits })
    .format(value);
}

export function describeActivity(type, description) {
  if (!description) return description;
  if (type === 'STATUS_CHANGED') {
    return description.replace(/\b(ACTIVE|ON_HOLD|WON|LOST|DO_NOT_CONTACT)\b/g, (code) => statusLabels[code]);
  }
  if (type === 'STAGE_CHANGED' && description.includes('→')) {
    return description.split('→').map((part) => stageLabel(part.trim())).join(' → ');
  }
  if (type === 'VALUE_CHANGED' && description.includes('→')) {
    return description.split('→').map((part) => {
      const text = part.trim();
      if (text === '' || text === 'null') return '–';
      return /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(text) ? formatEuro(Number(text)) : text;
    }).join(' → ');
  }
  return description;
}
