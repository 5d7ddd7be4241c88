// The checks of the mission sheet, in the order in which the first failing one is shown.
import { parsePlainAmount } from "../../ui/money";
import type { MissionForm } from "../types";

export function missionFormError(form: MissionForm, budgetText: string): string | null {
  if (form.name.trim() === "") return "Bitte einen Namen vergeben.";
  if (form.targets.length === 0) return "Mindestens eine Zielgruppe auswählen.";
  if (form.regions.length === 0 && form.cities.trim() === "") return "Mindestens eine Region oder Stadt.";
  const budget = parsePlainAmount(budgetText);
  if (budget === null || !(budget > 0)) return "Budget-Obergrenze muss größer als 0 sein.";
  return null;
}
