import { RootLayout } from "../ui/app/RootLayout";

export default RootLayout;
