export {
  formatAmount,
  formatEuro,
  formatMoney,
  formatWholeEuros,
  parseEuroInput,
  parsePlainAmount,
  roundHalfUp,
  wholePercent,
  type EuroInput,
} from "./money";
