import { TabsLayout } from "../../../ui/app/navigation/TabsLayout";

export default TabsLayout;
