// Inter in the three weights the interface uses, bundled so nothing is fetched at run time.
import "@fontsource/inter/latin-400.css";
import "@fontsource/inter/latin-500.css";
import "@fontsource/inter/latin-600.css";
