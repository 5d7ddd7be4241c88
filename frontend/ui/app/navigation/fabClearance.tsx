// The floating create button lies over the foot of the screen's content. A screen's scrolling
// content ends with this much room, so its last row can be scrolled out from under the button.
import { createContext, useContext } from "react";

/** Above the window's foot, as the narrow tabs layout places the button. */
export const FAB_BOTTOM_OFFSET = 80;
// The button's top stands 84 above the content's foot (80 + 56 over a tab bar of 52); 12 more
// keep the last row's edge clear of its shadow.
const FAB_CLEARANCE = 96;

const FabClearanceContext = createContext(0);

/** Given by the tabs layout around the screens while the button shows. */
export function FabClearanceProvider({ shown, children }: { shown: boolean; children: React.ReactNode }) {
  return <FabClearanceContext.Provider value={shown ? FAB_CLEARANCE : 0}>{children}</FabClearanceContext.Provider>;
}

/** Room to leave below the last row of a scrolling list: 0 unless the floating button shows. */
export function useFabClearance(): number {
  return useContext(FabClearanceContext);
}
